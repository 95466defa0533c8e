// The MS-DOS file services behind the API: opening, reading, writing and
// closing handles, deleting, directories, attributes and times. Each returns
// a DOS error code (0 for success) and keeps the drive's space accounting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kernel/dos_path.h"
#include "kernel/dos_time.h"

namespace win16::kernel {

struct OpenRequest {
    bool read = true;
    bool write = false;
    bool create = false;       // create when missing
    bool truncate = false;     // an existing file starts empty
    bool must_be_new = false;  // fail when it exists
    uint16_t share = 0;        // OF_SHARE_* bits
    uint8_t attributes = 0;    // _A_RDONLY, _A_HIDDEN, _A_SYSTEM of a new file
};

struct OpenResult {
    int16_t handle = -1;
    uint16_t error = 0;
    int64_t mtime = 0;  // the file's time as it was opened
};

OpenResult dos_open(const DosPath& path, const OpenRequest& request);
// A path below its drive's root ("SUB\\FILE.TXT"; "" for the root).
std::string below_root(const DosPath& path);
uint16_t dos_close(int16_t handle);
// Byte counts; a short write is how a full disk shows (with error 0).
uint16_t dos_read(int16_t handle, void* buffer, uint32_t count, uint32_t& done);
uint16_t dos_write(int16_t handle, const void* buffer, uint32_t count, uint32_t& done);
uint16_t dos_seek(int16_t handle, int64_t offset, int origin, int64_t& position);
uint16_t dos_handle_time(int16_t handle, DosDateTime& out);
uint16_t dos_set_handle_time(int16_t handle, DosDateTime time);
uint16_t dos_handle_size(int16_t handle, uint32_t& size);

uint16_t dos_delete(const DosPath& path);
uint16_t dos_make_directory(const DosPath& path);
uint16_t dos_remove_directory(const DosPath& path);
uint16_t dos_rename(const DosPath& from, const DosPath& to);
uint16_t dos_attributes(const DosPath& path, uint8_t& attributes);
uint16_t dos_set_attributes(const DosPath& path, uint8_t attributes);
uint8_t attributes_of(const host::FileInfo& info);

// Whole files, for the profile functions. The write goes to a new file beside
// the old one and replaces it only once complete, so a full disk leaves the
// old text in place.
uint16_t dos_read_whole_file(const DosPath& path, std::string& out);
// `written`, when given, is what the host says of the file written, taken
// from its own handle: the name may hold another by the time it is looked up.
uint16_t dos_replace_whole_file(const DosPath& path, const std::string& content, host::FileInfo* written = nullptr);
// The error dos_replace_whole_file would give now, space aside; 0 when the
// file could take a new text.
uint16_t dos_replace_refusal(const DosPath& path);

}  // namespace win16::kernel
