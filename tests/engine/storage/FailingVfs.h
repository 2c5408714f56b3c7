// A SQLite VFS that wraps the default one and fails a chosen file operation
// with a chosen error at the Nth call: a full disk or a failing device on cue.
#pragma once

#include <string>

namespace savetest {

enum class FailingCall { Write, Sync, Read };

class FailingVfs {
public:
    // The VFS name to open a save with; registered on first use.
    static const std::string& Name();
    // The `nth` call of `call` from now (1 = the next one) returns `code`;
    // every later call works again.
    static void FailAt(FailingCall call, int nth, int code);
    static void Disarm();
    // True once the armed failure has been returned.
    static bool Fired();
};

}  // namespace savetest
