#pragma once
// One fuzz target per reader of outside input. A target file defines its entry with
//   FUZZ_TARGET(name) { ... read data ...; return 0; }
// Built for libFuzzer (scripts/fuzz) it becomes LLVMFuzzerTestOneInput; built into the replay
// program it is one entry of a table, and every file of fuzz/corpus/<name> is run through it
// by an ordinary test.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace Fuzz {

using Entry = int (*)(const uint8_t* data, size_t size);

// Registers a target of the replay program.
struct Registration {
    Registration(const char* name, Entry entry);
};

// Once per process: an application object, private config and temp folders, the channel
// database and receiver modules silent.
void initialize();

// Fails the run (an abort, which libFuzzer reports with the input) when ok is false.
void check(bool ok, const char* what, const QString& detail = QString());

// An empty folder of this process for files a target reads or writes; emptied on every call.
QString scratchFolder(const QString& name = QStringLiteral("set"));
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// The input split into parts at a line "----" (several files of one folder).
QList<QByteArray> parts(const QByteArray& input, int count);

} // namespace Fuzz

#define FUZZ_CHECK(ok, ...) ::Fuzz::check((ok), #ok __VA_OPT__(, ) __VA_ARGS__)

#ifdef VELTRANO_LIBFUZZER
#define FUZZ_TARGET(name)                                                                                  \
    static int fuzzOne(const uint8_t* data, size_t size);                                                  \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                                                   \
        ::Fuzz::initialize();                                                                              \
        return 0;                                                                                          \
    }                                                                                                      \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzzOne(data, size); } \
    static int fuzzOne(const uint8_t* data, size_t size)
#else
#define FUZZ_TARGET(name)                                                                                  \
    static int fuzzOne_##name(const uint8_t* data, size_t size);                                           \
    static const ::Fuzz::Registration fuzzRegistration_##name(#name, fuzzOne_##name);                      \
    static int fuzzOne_##name(const uint8_t* data, size_t size)
#endif
