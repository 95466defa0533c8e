// The bare work an installation does for a file, on the host with nothing
// else: the file copied in 4096-byte blocks, or expanded with EXPLODE.
#pragma once

#include <cstdio>
#include <filesystem>
#include <vector>

#include "win16/dcl.h"

inline thread_local std::FILE* t_bare_in;
inline thread_local std::FILE* t_bare_out;

inline UINT bare_read_block(char* buff, UINT* size) { return UINT(std::fread(buff, 1, *size, t_bare_in)); }
inline UINT bare_write_block(char* buff, UINT* size) { return UINT(std::fwrite(buff, 1, *size, t_bare_out)); }

// False when `from` could not be read, `to` written or the data expanded
// whole: a pass that failed part way would flatter a ratio.
inline bool copy_or_expand_bare(const std::filesystem::path& from, const std::filesystem::path& to, bool imploded) {
    thread_local std::vector<char> work(DCL_WORK_BUFFER_SIZE);
    thread_local std::vector<char> block(4096);
    t_bare_in = std::fopen(from.c_str(), "rb");
    t_bare_out = std::fopen(to.c_str(), "wb");
    if (!t_bare_in || !t_bare_out) {
        if (t_bare_in) std::fclose(t_bare_in);
        if (t_bare_out) std::fclose(t_bare_out);
        return false;
    }
    bool copied = true;
    if (imploded) {
        copied = EXPLODE(bare_read_block, bare_write_block, work.data()) == DCL_OK;
    } else {
        for (size_t got; copied && (got = std::fread(block.data(), 1, block.size(), t_bare_in)) > 0;)
            copied = std::fwrite(block.data(), 1, got, t_bare_out) == got;
    }
    copied = !std::ferror(t_bare_in) && !std::ferror(t_bare_out) && copied;
    std::fclose(t_bare_in);
    return std::fclose(t_bare_out) == 0 && copied;
}
