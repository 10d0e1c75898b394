/* The converter library QPLFileIn: turns raw survey files into a Geodimeter job, and a
   job into other formats, by raw format code. The program loads the library by file
   name at its first conversion and binds these names with dlsym.

   Converters plug in by registering themselves by name: see RawConverter.h. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QPLFILEIN_EXPORT __attribute__((visibility("default")))

/* A message box of a conversion: its text and caption, buttons OK and Cancel.
   Returns 0 when the user chose Cancel, 1 otherwise. */
typedef int (*QplMessageCallback)(const char* text, const char* caption, void* user);

/* Stands in for the user at the format dialog. names: the list's count names, sorted;
   preselected: index of the remembered choice, -1 for none; doNotAsk: the check box,
   to be left or changed. Returns the index of the chosen name (OK), or -1 (Cancel). */
typedef int (*QplChooserCallback)(const char* const* names, int count, int preselected, int* doNotAsk,
                                  void* user);

/* Registers where messages and the format choice go. With no message callback,
   messages go to standard error. The format dialog is shown as a window when the
   process runs a QApplication with a screen, else through the chooser callback, else
   it is cancelled with a line on standard error. Null pointers unregister. */
QPLFILEIN_EXPORT void QPLFileInSetCallbacks(QplMessageCallback message, QplChooserCallback chooser,
                                            void* user);

/* Converts input to output by raw format code, without post-processing. Returns 1
   when the conversion succeeded, 0 when a file failed, the code has no converter or
   the converter failed (the messages and notes have been shown). */
QPLFILEIN_EXPORT int32_t VNConvertRawFile(const char* inputPath, const char* outputPath, int32_t code);

/* How far a conversion is: the share of the run done, 0 to 1, told at each block of
   its files read (about every megabyte of the input) or written, so that a caller
   running the conversion on its window's thread can give the window its turn. */
typedef void (*QplProgressCallback)(double fraction, void* user);

/* As VNConvertRawFile, telling progress how far the run is (null: not told). */
QPLFILEIN_EXPORT int32_t VNConvertRawFileWithProgress(const char* inputPath, const char* outputPath,
                                                      int32_t code, QplProgressCallback progress, void* user);

/* Asks for the format, converts and post-processes the job. Returns 0 when the user
   cancelled or the conversion failed, 1 when it succeeded. Waits a second or two
   before returning. */
QPLFILEIN_EXPORT int32_t ConvertRawFile(const char* inputPath, const char* outputPath);

/* As ConvertRawFile, without the wait. */
QPLFILEIN_EXPORT int32_t TMTestConvertRawFile(const char* inputPath, const char* outputPath);

/* The files the raw format codes read, as their readers declare them: one code a
   line, "code<TAB>name<TAB>extensions separated by ;<TAB>sniffs or nothing". The
   text stays valid while the library is loaded. */
QPLFILEIN_EXPORT const char* QPLFileInFileKinds(void);

/* Whether a file's first bytes (head, length bytes) are in a code's format: 1 yes,
   0 no, -1 when the code has no first-bytes rule. */
QPLFILEIN_EXPORT int32_t QPLFileInLooksLike(int32_t code, const char* head, int32_t length);

#ifdef __cplusplus
}
#endif
