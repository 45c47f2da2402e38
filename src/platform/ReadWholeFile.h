// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a user's file whole without trusting what sits at its name: a pipe or a device there must not
// block the reader or feed it forever, and a file far larger than its kind ever is must not be loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace k2d::platform {

enum class FileProblem {
    None,
    CannotOpen, // missing, no permission, a dangling link (error says which)
    Folder,     // a folder at the name
    NotRegular, // a pipe, a device or a socket at the name
    TooLarge,   // larger than the reader's cap (size says how large)
    CannotRead, // read(2) failed (error says why)
};

struct FileBytes {
    std::string bytes;
    FileProblem problem = FileProblem::None;
    int error = 0;          // errno for CannotOpen and CannotRead
    std::uint64_t size = 0; // the file's size in bytes, once it was opened

    bool ok() const { return problem == FileProblem::None; }
};

// Opens path read-only for a reader that goes on reading it itself (a movie): O_NONBLOCK so that a pipe
// or a device never blocks the open, the open descriptor's kind checked with fstat (no race with a
// rename), then O_NONBLOCK cleared. Returns the descriptor (O_CLOEXEC), or -1 with problem and error set.
int openRegularFile(const std::filesystem::path& path, FileProblem& problem, int& error,
                    std::uint64_t* size = nullptr);

// The whole file at path, opened as openRegularFile does; a file of more than maxBytes is refused
// unread (and one that grows past maxBytes while it is read is refused too).
FileBytes readRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes);

// Only the first `count` bytes (fewer when the file is shorter): for telling a file's kind by its start.
FileBytes readRegularFileStart(const std::filesystem::path& path, std::size_t count);

// A size for the user in decimal units: "512 bytes", "4.1 kB", "64 MB", "2.1 GB", "1 GB" (one decimal below
// 10, unless it is 0).
std::string byteSizeText(std::uint64_t bytes);

// Why a read failed, as the end of a sentence that starts with the file's name: "cannot be opened (No
// such file or directory)", "is a folder", "is not a regular file (a pipe or a device)", "is 2.1 GB",
// "cannot be read (Input/output error)". Empty for a read that is ok().
std::string fileProblemText(const FileBytes& read);

} // namespace k2d::platform
