// The run time: processor class, the text screen and the program's end.
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/machine.h"
#include "platform/machine_core.h"

#include <cstdio>
#include <cstdlib>

namespace pc {

namespace {

int cpuClass = 2;
std::string textOutput;
int lastExitCode = -1;

}  // namespace

int CpuClass() { return cpuClass; }

void TextWrite(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (HeadlessActive()) textOutput += text;
}

void TextWriteLine(const std::string& text) { TextWrite(text + "\n"); }

void Halt(int code) {
    lastExitCode = code;
    std::fflush(stdout);
    detail::CurrentBackend().Halt(code);
    std::abort();  // a backend's Halt never returns
}

const std::string& TextOutput() { return textOutput; }
void ClearTextOutput() { textOutput.clear(); }
int LastExitCode() { return lastExitCode; }

namespace detail {

void SetCpuClass(int newClass) { cpuClass = newClass; }

void RuntimeReset() {
    cpuClass = 2;
    textOutput.clear();
    lastExitCode = -1;
}

}  // namespace detail

}  // namespace pc
