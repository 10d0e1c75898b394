// Trimble DC files whose observations carry feature attribute records (code 49): the
// attribute block after each observation sets the feature, string, dimensions, offset
// and remark, and builds the point's code from the link, text and join flags.
#include "rawconv/CNumbers.h"
#include "rawconv/RawConverter.h"
#include "rawconv/readers/GsiWords.h"
#include "rawconv/readers/TrimbleDcRecords.h"

namespace rawconv {

namespace {

using dc::Field;

// A 77 record's prism constant is multiplied by this before it is stored, so a field of -30 is
// kept as -0.03.
constexpr double kMetresPerMillimetre = 0.001;

// A value without its trailing zeros and then its trailing point (2.500 gives 2.5,
// 2.000 gives 2); a value without a point stays whole.
std::string TrimmedValue(std::string_view value) {
    // Without this test a whole number would lose its own zeros: 100 would become 1.
    if (value.find('.') == std::string_view::npos) return std::string(value);
    return TrimTrailing(TrimTrailing(value, "0"), ".");
}

// Stores value in stored when it differs; true when it did.
bool Changes(std::string& stored, std::string_view value) {
    if (stored == value) return false;
    stored = value;
    return true;
}

// The ids that make up the block after an observation; the main loop stops gathering at the first
// line with another id.
bool IsAttributeRecord(std::string_view line) {
    const std::string_view id = dc::Id(line);
    return id == "87" || id == "88" || id == "89" || id == "92";
}

// What carries over between records. The names, the flags and the surface last until a later
// record changes them, while the dimensions, the built code, the offset and the remark are emptied
// once written.
struct FeatureState {
    bool eastingFirst = false;
    std::string targetHeight;
    // In metres, from the latest 77 record, and used for each observation until the next one.
    double prismConstant = 0;
    std::string pendingCode;
    std::string featureName, pointFeature, linkFeature, stringName, remark;
    std::string dim1, dim2, dim3, surface;
    std::string linkFlag, textFlag, joinFlag; // one character or none
    // A direction digit, then a point and the distance: LEFT followed by 0.500 gives 3.0.5.
    std::string offsetText;
    // Set when the distance arrives, so a direction alone writes no offset.
    bool offsetPending = false;
    bool changed = false;
    std::string lastFeature, lastStringName, builtCode;
};

// For an observation the caller passes each line of its block to Attribute, then calls
// FeatureBlock, then Record, so that the feature lines come out ahead of the observation they
// describe. Other records go straight to Record, and End is called once after the last.
class FeatureReader {
public:
    FeatureReader(RawOutput& out, bool eastingFirst) : out_(out) { s_.eastingFirst = eastingFirst; }

    // One line of an observation's attribute block.
    void Attribute(std::string_view line) {
        const std::string_view id = dc::Id(line);
        const std::string_view name = dc::AttributeName(line);
        const std::string_view value = dc::AttributeValue(line, 100);
        if (id == "87")
            FeatureName(name);
        else if (id == "88")
            Dimension(name, value);
        else if (id == "89")
            StringAttribute(name, value);
        else if (id == "92")
            Control(name, value);
    }

    // Before the observation after a changed attribute block: the feature and its
    // dimensions, and the code built from its flags.
    void FeatureBlock() {
        // A block that repeats the stored values writes no feature and builds no code. Offsets and
        // remarks do not count as changes; Observation writes them.
        if (!s_.changed) return;
        s_.changed = false;
        // Empty parts at the end leave no points behind: KERB with no point or link feature stays
        // KERB, but with link feature L alone it becomes KERB..L.
        s_.featureName = TrimTrailing(s_.featureName + "." + s_.pointFeature + "." + s_.linkFeature, ".");
        const bool dimensions = !s_.dim1.empty() || !s_.dim2.empty() || !s_.dim3.empty();
        // A change in the flags or surface alone skips this part and only rebuilds the code.
        if ((!s_.featureName.empty() && s_.featureName != s_.lastFeature) || dimensions ||
            s_.stringName != s_.lastStringName) {
            s_.lastFeature = s_.featureName;
            s_.lastStringName = s_.stringName;
            Write("95=", s_.featureName);
            WriteIfAny("94=", s_.stringName);
            // Emptying the dimensions means the same value in a later block counts as a change and
            // is written again.
            WriteAndEmpty("91=", s_.dim1);
            WriteAndEmpty("92=", s_.dim2);
            WriteAndEmpty("93=", s_.dim3);
        }
        // Flags 1, 0, 0 without a surface give "100.", then "100", then "1"; with surface 2 they
        // give "100.2".
        s_.builtCode =
            TrimTrailing(TrimTrailing(s_.linkFlag + s_.textFlag + s_.joinFlag + "." + s_.surface, "."), "0");
    }

    // A record; returns true when it consumed the line after it.
    bool Record(std::string_view line, std::string_view next) {
        const std::string_view id = dc::Id(line);
        if (id == "E0") {
            Write("2=", Field(line, 4));
            Write("3=", dc::TrimmedOfZeros(Field(line, 20)));
        } else if (id == "E1") {
            Write("62=", Field(line, 20));
            Write("7=", DegreesToDms(Field(line, 52)));
            WriteRawLine(out_, "4=1.100.0");
        } else if (id == "10") {
            return Job(line, next);
        } else if (id == "69") {
            FeaturePoint(line);
        } else if (id == "77") {
            s_.targetHeight = TrimmedValue(Field(line, 4));
            s_.prismConstant = ParseLeadingNumber(TrimmedValue(Field(line, 20))) * kMetresPerMillimetre;
        } else if (id == "88") {
            // Attribute records get here only when the main loop has not already taken them as
            // part of an observation's block.
            FeatureAttributeRecord(dc::AttributeName(line), dc::AttributeValue(line, 16));
        } else if (id == "89") {
            const std::string_view name = dc::AttributeName(line), value = dc::AttributeValue(line, 100);
            // Apart from "Par Str Name", the attribute's own name serves as the label.
            if (!value.empty()) Write(name == "Par Str Name" ? "93=" : std::string(name) + "=", value);
        } else if (id == "92") {
            const std::string_view name = dc::AttributeName(line), value = dc::AttributeValue(line, 20);
            if (name == "Line Control Code" || name == "Text Control" || name == "DTM Control")
                s_.pendingCode.append(" ").append(value);
            else if (name == "Info2")
                Write("94=", value);
        } else if (id == "D9") {
            Observation(line);
        }
        return false;
    }

    // A code left pending at the end belongs to the last observation.
    void End() { WriteIfAny("4=", s_.pendingCode); }

private:
    void Write(std::string_view label, std::string_view value) { WriteJobLabel(out_, label, value); }
    void WriteIfAny(std::string_view label, std::string_view value) {
        if (!value.empty()) Write(label, value);
    }
    void WriteAndEmpty(std::string_view label, std::string& value) {
        WriteIfAny(label, value);
        value.clear();
    }

    // A new feature starts without the flags and surface of the one before, so its 87 record has
    // to precede its 92 records or their flags are lost. The string name and the point and link
    // features stay.
    void FeatureName(std::string_view name) {
        if (!Changes(s_.featureName, name)) return;
        s_.linkFlag.clear();
        s_.textFlag.clear();
        s_.joinFlag.clear();
        s_.surface.clear();
        s_.changed = true;
    }

    void Dimension(std::string_view name, std::string_view value) {
        if (value.empty()) return;
        const std::string v = TrimmedValue(value);
        // The right side of |= is evaluated even when changed is already true, so the new value is
        // stored in either case.
        if (name == "DIM1")
            s_.changed |= Changes(s_.dim1, v);
        else if (name == "DIM2")
            s_.changed |= Changes(s_.dim2, v);
        else if (name == "DIM3")
            s_.changed |= Changes(s_.dim3, v);
        else if (name == "SURFACE")
            s_.changed |= Changes(s_.surface, v);
        else if (name == "OFF DIST" && !s_.offsetText.empty()) {
            s_.offsetText += "." + v;
            s_.offsetPending = true;
        }
    }

    // Unlike in Dimension, an empty value is stored here and clears the earlier one.
    void StringAttribute(std::string_view name, std::string_view value) {
        if (name == "STRING NAME")
            s_.changed |= Changes(s_.stringName, value);
        else if (name == "PNT FTR")
            s_.changed |= Changes(s_.pointFeature, value);
        else if (name == "LNK FTR")
            s_.changed |= Changes(s_.linkFeature, value);
        else if (name == "REMARK")
            s_.remark = value;
    }

    void Control(std::string_view name, std::string_view value) {
        // An empty value gives an empty flag, which removes the stored one.
        const std::string_view first = value.substr(0, 1);
        if (name == "LINK")
            s_.changed |= Changes(s_.linkFlag, first);
        else if (name == "DISC/TEXT")
            s_.changed |= Changes(s_.textFlag, first);
        else if (name == "JOIN")
            s_.changed |= Changes(s_.joinFlag, first);
        else if (name == "OFFSET <>") {
            // The offset's direction: left 3, right 1, back 2, forward 0.
            constexpr std::pair<std::string_view, const char*> kDirections[] = {
                {"LEFT", "3"}, {"RIGHT", "1"}, {"BACK", "2"}, {"FORW", "0"}};
            for (auto [word, digit] : kDirections) {
                // Only the start has to match, so FORWARD counts as FORW; a value matching no word
                // leaves the offset text as it was.
                if (value.starts_with(word)) s_.offsetText = digit;
            }
        }
    }

    void FeatureAttributeRecord(std::string_view name, std::string_view value) {
        if (name == "Dim1" || name == "Size" || name == "Width" || name == "Par Offs Left")
            Write("91=", value);
        else if (name == "Dim2" || name == "Vertical Offset" || name == "Par Offs Right")
            Write("92=", value);
        else if (name == "Info1")
            Write("93=", value);
        else if (name == "Parallel Offset") {
            Write("91=", value);
            // Held back until the next write of the pending code, in FeaturePoint or End.
            s_.pendingCode += " PARA";
        } else if (name == "Depth")
            Write("99=", dc::DepthValue(std::string(value)));
    }

    bool Job(std::string_view line, std::string_view next) {
        // The job lines need both records. Returning true makes the caller skip the 13TS line,
        // whose pieces are already used here.
        if (!next.starts_with("13TS")) return false;
        Write("51=", std::string(Field(next, 20, 4)) + "." + std::string(Field(next, 14, 2)) + "." +
                         std::string(Field(next, 17, 2)));
        Write("54=", Field(line, 4));
        return true;
    }

    void FeaturePoint(std::string_view line) {
        // The length test comes first because the marks are read by index.
        if (line.size() < 5 || line[3] != 'F' || line[4] != 'D') return;
        // Written before the new point's 5=, so that the code stays with the observation before
        // it.
        WriteIfAny("4=", s_.pendingCode);
        s_.pendingCode.clear();
        Write("5=", "4." + std::string(Field(line, 4)));
        // The header's order decides which field is the easting; 38= takes the easting and 37= the
        // northing.
        Write("38=", Field(line, s_.eastingFirst ? 20 : 36));
        Write("37=", Field(line, s_.eastingFirst ? 36 : 20));
        Write("39=", Field(line, 52));
        Write("4=", Field(line, 68));
    }

    void Observation(std::string_view line) {
        s_.pendingCode = Field(line, 84);
        // A sighting with no code, RO or STN is written as a backsight. It takes no built code,
        // offset or remark, and these wait for the next observation that is not one.
        const bool backsight = s_.pendingCode.empty() || s_.pendingCode == "RO" || s_.pendingCode == "STN";
        Write(backsight ? "62=" : "5=", Field(line, 20));
        // Emptied after use, so a following observation whose block changes nothing gets no 4=
        // line.
        if (!backsight) WriteAndEmpty("4=", s_.builtCode);
        WriteIfAny("6=", s_.targetHeight);
        Write("7=", DegreesToDms(Field(line, 68)));
        Write("8=", DegreesToDms(Field(line, 52)));
        Write("9=", dc::Distance(Field(line, 36), s_.prismConstant));
        if (backsight) return;
        if (s_.offsetPending) {
            Write("90=", s_.offsetText);
            s_.offsetPending = false;
            s_.offsetText.clear();
        }
        WriteAndEmpty("96=", s_.remark);
    }

    RawOutput& out_;
    FeatureState s_;
};

} // namespace

bool ConvertTrimbleDcFeatures(ConverterContext& context) {
    std::string header;
    if (!ReadRawLine(context.input, header)) return true;
    // Has to be read before the header line is moved into the record stream.
    const dc::Header layout = dc::ReadHeader(header);
    // A file in the earlier layout is accepted but writes nothing.
    if (!layout.v1070) return true;
    FeatureReader reader(context.output, layout.eastingFirst);
    dc::RecordStream records(context.input, std::move(header), dc::DeletionNotes::TsOnly);
    dc::RecordCheck check(context, true);
    do {
        const std::int64_t lineNumber = context.input.LineNumber(); // before the look-ahead reads on
        records.LookAhead();
        // In a do-while, continue still evaluates the condition, so MoveOn steps past the record
        // left out.
        if (!check.Sound(records.Current(), lineNumber, records.Next() == kEndOfInputMark)) continue;
        if (dc::Id(records.Current()) == "D9") {
            // The block stands after its observation in the file, so it is read ahead while the
            // observation stays the current record.
            for (; IsAttributeRecord(records.Next()); records.ReadNext()) reader.Attribute(records.Next());
            reader.FeatureBlock();
        }
        if (reader.Record(records.Current(), records.Next())) records.ReadNext();
    } while (records.MoveOn());
    reader.End();
    return true;
}

RAWCONV_REGISTER(ConvertTrimbleDcFeatures);

} // namespace rawconv
