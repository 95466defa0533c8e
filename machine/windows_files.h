// The files of drive C of a newly installed Windows 3.1 on MS-DOS 5.
#pragma once

#include <string>
#include <vector>

namespace machine {

struct InitialFile {
    std::string path;  // below drive C's directory, host separators
    std::string text;
};

const std::vector<InitialFile>& windows_files();

}  // namespace machine
