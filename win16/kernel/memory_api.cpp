// GlobalAlloc and its companions.
#include "kernel/session_impl.h"
#include "win16/kernel.h"

using win16::kernel::session;
using win16::kernel::task;

extern "C" {

HGLOBAL GlobalAlloc(UINT fuAlloc, DWORD cbAlloc) {
    return session().heap.allocate(fuAlloc, cbAlloc, task().task_id);
}

HGLOBAL GlobalReAlloc(HGLOBAL hglb, DWORD cbNewSize, UINT fuAlloc) {
    return session().heap.reallocate(hglb, cbNewSize, fuAlloc);
}

HGLOBAL GlobalFree(HGLOBAL hglb) {
    // NULL on success; the handle back when it names no block.
    return session().heap.release(hglb) ? 0 : hglb;
}

void* GlobalLock(HGLOBAL hglb) {
    auto* block = session().heap.get(hglb);
    if (!block) return nullptr;
    if ((block->flags & GMEM_MOVEABLE) && block->lock_count < 0xFF) ++block->lock_count;
    return block->data.get();
}

BOOL GlobalUnlock(HGLOBAL hglb) {
    auto* block = session().heap.get(hglb);
    if (!block) return FALSE;
    if (block->lock_count > 0) --block->lock_count;
    return block->lock_count > 0 ? TRUE : FALSE;
}

DWORD GlobalSize(HGLOBAL hglb) {
    auto* block = session().heap.get(hglb);
    return block ? block->size : 0;
}

UINT GlobalFlags(HGLOBAL hglb) {
    auto* block = session().heap.get(hglb);
    if (!block) return 0;
    return UINT((block->flags & (GMEM_DISCARDABLE | GMEM_DDESHARE)) | (block->lock_count & GMEM_LOCKCOUNT));
}

DWORD GlobalCompact(DWORD dwMinFree) {
    (void)dwMinFree;  // nothing moves in this heap: report what is free
    uint64_t free = session().heap.free_bytes();
    return DWORD(free > 0x00FF0000 ? 0x00FF0000 : free);
}

HGLOBAL GlobalHandle(const void* lpMem) { return session().heap.handle_of(lpMem); }

DWORD GetFreeSpace(UINT fuFlags) {
    (void)fuFlags;
    uint64_t free = session().heap.free_bytes();
    return DWORD(free > 0xFFFFFFFFull ? 0xFFFFFFFFull : free);
}

}  // extern "C"
