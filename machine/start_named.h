// What `lvsetup run` starts: a program as File > Run starts it, or a
// document as File Manager opens it, with the program WIN.INI [Extensions]
// associates with the document's extension (the shell's ShellExecute).
#pragma once

#include <cstdint>
#include <string>

#include "win16/platform.h"
#include "win16/result.h"

namespace machine {

// The started task's handle; an error that says what is wrong (no
// association for the extension, no such document, a program that does not
// start).
win16::Result<uint16_t> start_named(win16::Session& session, const std::string& name, const std::string& arguments);

}  // namespace machine
