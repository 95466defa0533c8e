// rc16: compiles a resource script into an NE module.
//
//   rc16 SCRIPT.rc -o MODULE.EXE|MODULE.DLL --module NAME [--description TEXT]
//        [-I DIR]... [-D NAME[=VALUE]]... [--depfile FILE]
#include <CLI/CLI.hpp>

#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "compiler.h"
#include "replacing_file.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* usage =
    "usage: rc16 SCRIPT.rc -o MODULE.EXE|MODULE.DLL --module NAME [--description TEXT]\n"
    "            [-I DIR]... [-D NAME[=VALUE]]... [--depfile FILE]\n"
    "\n"
    "Compiles a resource script into an NE module: a program when the output\n"
    "ends in .EXE, a library when it ends in .DLL (in any case).\n"
    "  -o FILE             the module to write\n"
    "  --module NAME       the module name (the resident-name table's first entry)\n"
    "  --description TEXT  the description (the non-resident table's first entry);\n"
    "                      the module name when not given\n"
    "  -I DIR              a directory for #include <...>, #include \"...\" and data files\n"
    "  -D NAME[=VALUE]     defines NAME, as #define would (VALUE 1 when not given)\n"
    "  --depfile FILE      writes the files read, as a make rule, for the build\n";

struct Options {
    rc16::CompileRequest request;
    fs::path output;
    fs::path depfile;
};

bool ends_with_dll(const fs::path& path) {
    std::string extension = path.extension().string();
    for (auto& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension == ".DLL";
}

// Returns 0 to go on, otherwise the exit status (-1: the help was asked for).
int parse_arguments(int argc, char** argv, Options& options) {
    CLI::App app("rc16");
    app.set_help_flag();  // the usage above is the help
    bool help = false;
    std::string output, depfile;
    std::vector<std::string> include_dirs;
    app.add_flag("-h,--help", help);
    app.add_option("script", options.request.script);
    app.add_option("-o", output);
    app.add_option("--module", options.request.identity.module_name);
    auto* description = app.add_option("--description", options.request.identity.description);
    // One value each time, "-I DIR" or "-IDIR", as many times as given.
    app.add_option("-I", include_dirs)->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("-D", options.request.defines)->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--depfile", depfile);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        std::cerr << "rc16: " << e.what() << "\n" << usage;
        return 2;
    }
    if (help) {
        std::cout << usage;
        return -1;
    }
    if (options.request.script.empty() || output.empty() || options.request.identity.module_name.empty()) {
        std::cerr << "rc16: a script, -o and --module are needed\n" << usage;
        return 2;
    }
    options.output = output;
    options.depfile = depfile;
    for (const auto& dir : include_dirs) options.request.include_dirs.emplace_back(dir);
    if (description->count() == 0) options.request.identity.description = options.request.identity.module_name;
    options.request.identity.library = ends_with_dll(options.output);
    return 0;
}

std::string make_escaped(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#') out.push_back('\\');
        if (c == '$') out.push_back('$');
        out.push_back(c);
    }
    return out;
}

// The module and the dependency file are written beside their names and
// renamed over them only once both are complete, so a failed run (a full
// disk, an output that names a directory) leaves the old ones whole.
int compile_and_write(const Options& options) {
    auto result = rc16::compile_resource_script(options.request);
    if (!result) {
        std::cerr << result.error().message << "\n";
        return 1;
    }
    const auto fail = [](const win16::Error& error) {
        std::cerr << "rc16: cannot write " << error.message << "\n";
        return 1;
    };
    auto module = tool_output::ReplacingFile::create(options.output.string());
    if (!module) return fail(module.error());
    if (auto written = module->write(result->file); !written) return fail(written.error());
    std::optional<tool_output::ReplacingFile> depfile;
    if (!options.depfile.empty()) {
        auto created = tool_output::ReplacingFile::create(options.depfile.string());
        if (!created) return fail(created.error());
        std::string rule = make_escaped(options.output.string()) + ":";
        for (const auto& input : result->inputs) rule += " \\\n  " + make_escaped(input.string());
        rule += "\n";
        const auto* bytes = reinterpret_cast<const uint8_t*>(rule.data());
        if (auto written = created->write(std::span(bytes, rule.size())); !written) return fail(written.error());
        depfile.emplace(std::move(*created));
    }
    if (auto committed = module->commit(); !committed) return fail(committed.error());
    if (depfile)
        if (auto committed = depfile->commit(); !committed) return fail(committed.error());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (int status = parse_arguments(argc, argv, options); status != 0) return status < 0 ? 0 : status;
    try {
        return compile_and_write(options);
    } catch (const std::exception& e) {
        std::cerr << "rc16: " << e.what() << "\n";
        return 1;
    }
}
