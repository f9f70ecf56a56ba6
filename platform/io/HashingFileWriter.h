#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/io/AtomicFile.h"
#include "platform/io/Md5Digest.h"

namespace platform::io {

// Writes a body into an AtomicFile as it arrives and feeds its MD5 digest.
//
// The first bytes are written and hashed on the caller's thread. Once the body is
// longer than kHandOffAfter, a helper thread takes over writing and hashing, and asks
// the disk to start on the written bytes, while the caller goes on receiving: on a large
// body the digest and the disk cost little more than the transfer itself. Bytes are
// copied into blocks for the helper, as the caller's buffer is reused at once; at most
// kBlocksInFlight blocks wait, so a slow disk slows the caller instead of filling memory.
//
// Used by one caller thread. Nothing is thrown: a failure to write shows as a false
// return, and error() says why.
class HashingFileWriter {
  public:
    static constexpr std::size_t kHandOffAfter = 256 * 1024;
    static constexpr std::size_t kBlockSize = 256 * 1024;
    static constexpr std::size_t kBlocksInFlight = 4;

    explicit HashingFileWriter(AtomicFile& file);
    // Stops the helper; bytes it had not written yet are dropped.
    ~HashingFileWriter();
    HashingFileWriter(const HashingFileWriter&) = delete;
    HashingFileWriter& operator=(const HashingFileWriter&) = delete;

    // Takes the next bytes of the body; false once writing has failed.
    bool Write(const char* data, std::size_t size);
    // Waits until every byte taken is written and hashed; false when writing failed.
    bool Finish();
    // The digest of every byte taken, after a successful Finish.
    std::string HexDigest();
    const std::string& error() const { return error_; }

  private:
    bool WriteHere(const char* data, std::size_t size);
    void HandOff(std::string block);
    void Help();
    void Stop(bool drain);

    AtomicFile& file_;
    Md5Digest digest_;
    std::size_t taken_ = 0;
    std::string error_;
    std::atomic<bool> failed_{false};

    // Shared with the helper, under lock_.
    std::mutex lock_;
    std::condition_variable work_;
    std::condition_variable room_;
    std::deque<std::string> full_;
    std::vector<std::string> spare_;
    bool closing_ = false;
    bool drain_ = true;

    std::string filling_;  // the caller's block under way, once the helper runs
    std::thread helper_;
};

}  // namespace platform::io
