// Arrays of doubles of up to 2^26 values (512 MiB) and what they cost: fresh
// memory in 4 KiB pages costs the kernel about a second per GiB to clear on
// first touch on one thread, so big arrays are advised into huge pages before
// their first touch and touched on all threads; pages of a shrunk array are
// given back. And what is kept for a next operation of the same size (the
// backward transform's plan; the tests' complex synthesis keeps its record):
// it is given back when an allocation would otherwise fail, and when a set-up
// changes the size.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "core/big_storage.h"

namespace core {

// v.resize(count) (added values 0.0, leading values kept) for the program's big arrays. Growing
// beyond the capacity makes fresh storage, advised into huge pages and first touched on
// `threads` threads (<= 0: all) before the zeros are written; shrinking gives the whole pages
// beyond the new size back to the system (the capacity stays). When the memory cannot be had,
// the kept arrays are given back and it is tried once more; false when it still fails (v
// unchanged).
bool ResizeBigArray(std::vector<double>& v, std::size_t count, int threads = 0) noexcept;
bool ResizeBigArray(BigArray& v, std::size_t count, int threads = 0) noexcept;

// Gives the pages of [data, data + bytes) back to the system, those wholly inside it; their
// contents are lost (they read as zeros afterwards).
void GiveBackPages(void* data, std::size_t bytes) noexcept;

// Advises the whole huge pages inside [data, data + bytes) into huge pages, before their first
// touch; advice only.
void AdviseHugePages(void* data, std::size_t bytes) noexcept;

// Writes one byte of every 4 KiB page of [data, data + bytes) on `threads` threads (<= 0: all):
// the kernel's clearing of fresh pages then runs on all of them instead of the one that fills.
void TouchPages(void* data, std::size_t bytes, int threads) noexcept;

// A holder of kept arrays registers how to give them back and how many bytes it keeps (for the
// life of the program).
void RegisterKeptArrays(std::function<void()> release, std::function<std::size_t()> bytes);
// Gives back every registered holder's kept arrays.
void ReleaseKeptArrays();
// Bytes all holders keep now.
std::size_t KeptArrayBytes();

// The kept arrays serve operations of one size: a size other than the one noted last gives them
// back first (ReleaseKeptArrays). The set-up notes its bin count; the first size noted in a
// process gives back whatever was kept before it.
void KeepArraysForSize(std::size_t count);

}  // namespace core
