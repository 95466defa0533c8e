// The files of the live screen's page (page/), built into the program.
#pragma once

#include <string>
#include <vector>

namespace machine::serve {

struct PageAsset {
    std::string name;          // "index.html"
    std::string content_type;  // "text/html; charset=utf-8"
    std::string body;
};

const std::vector<PageAsset>& page_assets();

}  // namespace machine::serve
