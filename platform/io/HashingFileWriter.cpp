/*
 * Writes a body to a file and hashes the same bytes in the same order, first on the caller's
 * thread and, for a long body, on a helper thread. Write collects bytes in filling_, HandOff
 * queues full blocks in full_, and Help writes them and returns the empty strings through spare_
 * for reuse. While the helper runs, the file and the digest belong to it; Finish joins it, and
 * only then may the caller read the digest.
 */
#include "platform/io/HashingFileWriter.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace platform::io {

HashingFileWriter::HashingFileWriter(AtomicFile& file) : file_(file) {}

HashingFileWriter::~HashingFileWriter() {
    // A std::thread destroyed while joinable ends the process, so the helper is joined here unless
    // Finish has done it.
    Stop(/*drain=*/false);
}

bool HashingFileWriter::Write(const char* data, std::size_t size) {
    if (failed_.load()) {
        return false;
    }
    if (!helper_.joinable()) {
        // With 200 KiB taken, a piece of 100 KiB starts the helper and goes to it whole; the
        // earlier bytes are already written, so the order holds.
        if (taken_ + size <= kHandOffAfter) {
            taken_ += size;
            return WriteHere(data, size);
        }
        filling_.reserve(kBlockSize);
        helper_ = std::thread([this] { Help(); });
    }
    taken_ += size;
    while (size > 0) {
        const std::size_t piece = std::min(size, kBlockSize - filling_.size());
        filling_.append(data, piece);
        data += piece;
        size -= piece;
        if (filling_.size() == kBlockSize) {
            HandOff(std::move(filling_));
            std::unique_lock lock(lock_);
            if (spare_.empty()) {
                // Unlocked before allocating, so the helper can go on meanwhile.
                lock.unlock();
                filling_ = std::string();
                filling_.reserve(kBlockSize);
            } else {
                filling_ = std::move(spare_.back());
                spare_.pop_back();
            }
        }
    }
    return !failed_.load();
}

bool HashingFileWriter::Finish() {
    if (helper_.joinable()) {
        if (!filling_.empty()) {
            HandOff(std::move(filling_));
        }
        // Draining lets the last, partly filled block through. closing_ stays set, so this comes
        // after the last Write.
        Stop(/*drain=*/true);
    }
    return !failed_.load();
}

std::string HashingFileWriter::HexDigest() {
    return digest_.HexDigest();
}

bool HashingFileWriter::WriteHere(const char* data, std::size_t size) {
    // An exception leaving the helper thread would end the process, so failures are kept as text
    // and a flag.
    try {
        file_.Write(std::string_view(data, size));
        digest_.Update(data, size);
        return true;
    } catch (const std::exception& e) {
        error_ = e.what();
        failed_ = true;
        return false;
    }
}

void HashingFileWriter::HandOff(std::string block) {
    std::unique_lock lock(lock_);
    // Also wakes on failure; the helper then discards the block instead of writing it.
    room_.wait(lock, [this] { return full_.size() < kBlocksInFlight || failed_.load(); });
    full_.push_back(std::move(block));
    work_.notify_one();
}

void HashingFileWriter::Help() {
    for (;;) {
        std::string block;
        {
            std::unique_lock lock(lock_);
            work_.wait(lock, [this] { return !full_.empty() || closing_; });
            // When draining, the helper leaves only once the queue is empty; otherwise it leaves
            // with blocks still queued.
            if (full_.empty() || (closing_ && !drain_)) {
                return;
            }
            block = std::move(full_.front());
            full_.pop_front();
        }
        // error_ is written only here while the helper runs, and read after it is joined.
        if (!failed_.load() && WriteHere(block.data(), block.size())) {
            file_.StartFlush();
        }
        block.clear();
        const std::lock_guard lock(lock_);
        spare_.push_back(std::move(block));
        room_.notify_one();
    }
}

void HashingFileWriter::Stop(bool drain) {
    if (!helper_.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(lock_);
        closing_ = true;
        drain_ = drain;
    }
    work_.notify_one();
    helper_.join();
}

}  // namespace platform::io
