// Every reader of the code table (the codes from 1 on) against the same kinds of
// bad input, the list taken from the table so that a reader added later is
// covered: 20 MB of random bytes and junk around one sound line are refused by
// each; a reader that converts one of the sound files below soundly gets every
// other kind too (a number field with a decimal comma, NaN, inf or 1e308, the
// file cut inside its last value, a 1 MB line: refused or the line named; a
// trailing blank line or a missing final line end: the same job).
#include "testsupport/BadInputBytes.h"
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>

#include "rawconv/RawFormatCodes.h"
#include "rawconv/RunConverter.h"
#include "rawconv/tests/RawconvFixtures.h"

namespace rawconv {
// Named, not anonymous: the tests build in unity batches.
namespace every_code_bad_input {

// A sound file of the fixtures, for the converters whose name holds `family`:
// `number` is a number field of it (its first occurrence is spoilt), `cutAfter`
// ends the file cut inside its last value.
struct SoundFile {
    const char* family;
    const char* fixture;
    std::string number, cutAfter;
    bool cutTold = true;   // false: open, a record of fixed columns cut inside its last value is not told yet
    int onlyCode = 0;      // not 0: the sound file of this code alone
    bool commaTold = true; // false: a point line holds any number of fields, so a
                           // decimal comma in it cannot be told from one more field
};

const SoundFile kSoundFiles[] = {
    {"Gsi", "gsi/gsi16-dms-m.gsi", "0000000012345000", "31...0+00000000"},
    {"Gsi", "gsi/gsi8-dms-m.gsi", "12345000", "31...0+0000"},
    {"Sdr", "sdr/sdr33-nez.sdr", "12.345", "301010.000      44.7", false},
    {"Sdr", "sdr/sdr2x.sdr", "1010.000", "2005.000     9.5", false},
    // Code 10 reads the POINTS list, code 59 the THEODOLITE section.
    {"LeicaIdx", "idx/survey.idx", "1005.000", "1005.0", true, 10, false},
    {"LeicaIdx", "idx/survey.idx", "12.345", "45.3030,89.3000,12.3", true, 59},
    {"TrimbleDc", "dc/v1070.dc", "12.345", "5000.100        3000.2", false},
};

using vn::test::LineAt;
using vn::test::RandomBytes;

struct Conversion {
    bool converted = false;
    std::string job, told;
};

class EveryCodeBadInputTest : public ::testing::Test {
public:
    Conversion Convert(const std::string& input, int code) {
        test::RecordedMessages messages;
        Conversion run;
        const std::string job = folder.Path("out.job");
        std::remove(job.c_str());
        run.converted = RunConverter(input, job, code, false);
        run.job = test::Exists(job) ? test::ReadBytes(job) : std::string();
        for (const std::string& text : messages.texts) run.told += text + "\n";
        return run;
    }
    Conversion ConvertBytes(const std::string& bytes, int code) {
        return Convert(folder.Write("in.raw", bytes), code);
    }

    test::ScratchFolder folder;
};

// The codes from 1 on, each once, with the sound file of its converter's family
// that it converts without a note (nullptr: none; the job tools and the readers
// of formats without a fixture here get the random and junk kinds only).
std::map<int, const SoundFile*> ReaderCodes(EveryCodeBadInputTest& test,
                                            const std::map<std::string, std::string>& texts) {
    std::map<int, const SoundFile*> codes;
    for (const RawFormatCode& row : AllRawFormatCodes()) {
        if (row.code <= 0) continue;
        codes[row.code] = nullptr;
        for (const SoundFile& sound : kSoundFiles) {
            if (row.converter.find(sound.family) == std::string_view::npos) continue;
            if (sound.onlyCode != 0 && sound.onlyCode != row.code) continue;
            const Conversion run = test.ConvertBytes(texts.at(sound.fixture), row.code);
            if (run.converted && run.told.empty() && !run.job.empty()) {
                codes[row.code] = &sound;
                break;
            }
        }
    }
    return codes;
}

TEST_F(EveryCodeBadInputTest, EachKindIsRefusedOrItsLineNamedAndTheSoundVariantsConvertAlike) {
    std::map<std::string, std::string> texts;
    for (const SoundFile& sound : kSoundFiles)
        texts[sound.fixture] = test::ReadBytes(std::string(RAWCONV_FIXTURES) + "/" + sound.fixture);
    const std::string random = folder.Write("random.bin", RandomBytes(141, 20u << 20));
    const std::map<int, const SoundFile*> codes = ReaderCodes(*this, texts);
    int withSoundFile = 0;
    for (const auto& [code, sound] : codes) {
        SCOPED_TRACE(testing::Message()
                     << "code " << code << (sound ? ", " : "") << (sound ? sound->fixture : ""));
        EXPECT_FALSE(Convert(random, code).converted) << "20 MB of random bytes";
        const std::string line =
            sound ? texts.at(sound->fixture).substr(0, texts.at(sound->fixture).find('\n') + 1)
                  : std::string("1,2,3\r\n");
        EXPECT_FALSE(
            ConvertBytes(RandomBytes(7, 10240) + "\r\n" + line + RandomBytes(8, 10240), code).converted)
            << "junk around one line";
        if (!sound) continue;
        ++withSoundFile;
        const std::string& text = texts.at(sound->fixture);
        const Conversion whole = ConvertBytes(text, code);

        std::string noLineEnd = text;
        while (!noLineEnd.empty() && (noLineEnd.back() == '\n' || noLineEnd.back() == '\r'))
            noLineEnd.pop_back();
        for (const auto& [kind, variant] :
             {std::pair{"trailing blank line", text + "\r\n"}, std::pair{"no final line end", noLineEnd}}) {
            SCOPED_TRACE(kind);
            const Conversion alike = ConvertBytes(variant, code);
            EXPECT_TRUE(alike.converted);
            EXPECT_EQ(alike.job, whole.job);
            EXPECT_EQ(alike.told, "");
        }

        struct Bad {
            const char* kind;
            std::string text;
            int line; // -1: any line of the file
        };
        std::vector<Bad> bad;
        const std::string& number = sound->number;
        const std::size_t at = text.find(number);
        auto spoilt = [&](const std::string& value) {
            return text.substr(0, at) + value + text.substr(at + number.size());
        };
        std::string comma = sound->number;
        const std::size_t point = comma.find('.');
        comma[point == std::string::npos ? comma.size() / 2 : point] = ',';
        if (sound->commaTold) bad.push_back({"decimal comma", spoilt(comma), LineAt(text, at)});
        for (const char* word : {"NaN", "inf", "1e308"})
            bad.push_back({word, spoilt(word), LineAt(text, at)});
        if (sound->cutTold)
            bad.push_back(
                {"cut last value", text.substr(0, text.rfind(sound->cutAfter) + sound->cutAfter.size()), -1});
        const std::size_t firstEnd = text.find('\n') + 1;
        bad.push_back({"1 MB line",
                       text.substr(0, firstEnd) + std::string(1 << 20, 'x') + "\r\n" + text.substr(firstEnd),
                       2});
        for (const Bad& file : bad) {
            SCOPED_TRACE(file.kind);
            const Conversion run = ConvertBytes(file.text, code);
            if (!run.converted) continue;
            const std::string named = file.line < 0 ? "line " : "line " + std::to_string(file.line) + ":";
            EXPECT_NE(run.told.find(named), std::string::npos) << "not named: " << run.told.substr(0, 400);
        }
    }
    EXPECT_GT(withSoundFile, 20)
        << "the sound files convert under few codes: is one of them no longer sound?";
}

} // namespace every_code_bad_input
} // namespace rawconv
