// rc16: compiles a resource script into an NE module.
//
//   rc16 SCRIPT.rc -o MODULE.EXE|MODULE.DLL --module NAME [--description TEXT]
//        [-I DIR]... [-D NAME[=VALUE]]... [--depfile FILE]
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

// Returns 0 to go on, otherwise the exit status.
int parse_arguments(int argc, char** argv, Options& options) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool description_given = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](const char* name) -> const std::string* {
            if (i + 1 < args.size()) return &args[++i];
            std::cerr << "rc16: " << name << " needs a value\n" << usage;
            return nullptr;
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            return -1;
        } else if (arg == "-o") {
            auto v = value("-o");
            if (!v) return 2;
            options.output = *v;
        } else if (arg == "--module") {
            auto v = value("--module");
            if (!v) return 2;
            options.request.identity.module_name = *v;
        } else if (arg == "--description") {
            auto v = value("--description");
            if (!v) return 2;
            options.request.identity.description = *v;
            description_given = true;
        } else if (arg == "-I" || arg == "-D" || arg == "--depfile") {
            auto v = value(arg.c_str());
            if (!v) return 2;
            if (arg == "-I") options.request.include_dirs.emplace_back(*v);
            else if (arg == "-D") options.request.defines.push_back(*v);
            else options.depfile = *v;
        } else if (arg.size() > 2 && (arg.rfind("-I", 0) == 0 || arg.rfind("-D", 0) == 0)) {
            if (arg[1] == 'I') options.request.include_dirs.emplace_back(arg.substr(2));
            else options.request.defines.push_back(arg.substr(2));
        } else if (!arg.empty() && arg[0] == '-') {
            std::cerr << "rc16: unknown option " << arg << "\n" << usage;
            return 2;
        } else if (options.request.script.empty()) {
            options.request.script = arg;
        } else {
            std::cerr << "rc16: only one script at a time\n" << usage;
            return 2;
        }
    }
    if (options.request.script.empty() || options.output.empty() || options.request.identity.module_name.empty()) {
        std::cerr << "rc16: a script, -o and --module are needed\n" << usage;
        return 2;
    }
    if (!description_given) options.request.identity.description = options.request.identity.module_name;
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
