/*
 * Compresses byte arrays in one call and expands arrays or files piecewise, at most 1024 bytes a
 * step. Both Decompress forms run the same loop over an Inflater: supply input when it has run
 * out, call Step into the thread's buffer, and append the bytes it reports until the stream ends.
 * They differ in failure: the array form logs and returns none, the file form throws.
 */
#include "CommonLib/zlib/ZlibUtil.h"

#include <array>
#include <fstream>
#include <stdexcept>

#include <zlib.h>

#include "platform/log/Log.h"

namespace CommonLib::zlib {
namespace {

// One expansion buffer per thread rather than one for the process: expansions on the
// worker threads would otherwise write into each other's bytes.
std::array<std::uint8_t, ZlibUtil::BUFF_SIZE>& decBuff() {
    thread_local std::array<std::uint8_t, ZlibUtil::BUFF_SIZE> buffer{};
    return buffer;
}

// Owns one zlib inflate state from construction to destruction, for a single stream. Copying is
// disabled because two copies would both release the same state.
class Inflater {
  public:
    Inflater() {
        if (inflateInit(&stream_) != Z_OK) {
            throw std::runtime_error("inflateInit failed");
        }
    }
    ~Inflater() { inflateEnd(&stream_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Feeds input; the next Step calls expand it.
    void Feed(const std::uint8_t* data, std::size_t size) {
        // Only the pointer is stored, so the bytes must stay valid until they are used up. The
        // cast is needed because next_in is not const by default.
        stream_.next_in = const_cast<Bytef*>(data);
        stream_.avail_in = static_cast<uInt>(size);
    }
    bool NeedsInput() const { return stream_.avail_in == 0; }
    bool finished() const { return finished_; }

    // Expands into out; returns the bytes written.
    std::size_t Step(std::array<std::uint8_t, ZlibUtil::BUFF_SIZE>& out) {
        stream_.next_out = out.data();
        stream_.avail_out = static_cast<uInt>(out.size());
        const int rc = inflate(&stream_, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            finished_ = true;
        } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
            throw std::runtime_error(stream_.msg != nullptr ? stream_.msg : zError(rc));
        }
        // If 300 of the 1024 bytes remain free, 724 were produced; the rest of out holds old data.
        const std::size_t produced = out.size() - stream_.avail_out;
        // Input is left and the output buffer is empty, yet nothing moved. Throwing keeps the
        // callers' loops from running forever.
        if (rc == Z_BUF_ERROR && produced == 0 && stream_.avail_in > 0) {
            throw std::runtime_error("no progress");
        }
        return produced;
    }

  private:
    z_stream stream_{};
    bool finished_ = false;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> ZlibUtil::Compress(std::span<const std::uint8_t> data) {
    // compressBound gives the worst-case size. compress2 then overwrites size with the real
    // length, to which the vector is cut.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
        return std::nullopt;
    }
    out.resize(size);
    return out;
}

std::optional<std::vector<std::uint8_t>> ZlibUtil::Decompress(std::span<const std::uint8_t> data) {
    try {
        Inflater inflater;
        inflater.Feed(data.data(), data.size());
        auto& buffer = decBuff();
        std::vector<std::uint8_t> out;
        while (!inflater.finished()) {
            // Empty input ends up here at once, as does a stream cut off before its checksum.
            if (inflater.NeedsInput()) {
                throw std::runtime_error("unexpected end of data");
            }
            const std::size_t n = inflater.Step(buffer);
            out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
        }
        return out;
    } catch (const std::exception& e) {
        platform::log::Error(std::string("zlib uncompress error:") + e.what());
        return std::nullopt;
    }
}

bool ZlibUtil::Decompress(const std::string& src, const std::string& dest) {
    std::ifstream in(src, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + src);
    }
    // Opened only after src, so a missing source leaves an existing dest untouched. A later
    // failure leaves dest incomplete.
    std::ofstream out(dest, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw std::runtime_error("cannot create " + dest);
    }
    Inflater inflater;
    std::array<std::uint8_t, BUFF_SIZE> input{};
    auto& buffer = decBuff();
    while (!inflater.finished()) {
        if (inflater.NeedsInput()) {
            in.read(reinterpret_cast<char*>(input.data()), input.size());
            // The last block is usually shorter than the array and sets the stream's fail state,
            // so the byte count decides, not the state.
            const auto got = static_cast<std::size_t>(in.gcount());
            if (got == 0) {
                throw std::runtime_error("unexpected end of data in " + src);
            }
            inflater.Feed(input.data(), got);
        }
        const std::size_t n = inflater.Step(buffer);
        out.write(reinterpret_cast<const char*>(buffer.data()), static_cast<std::streamsize>(n));
        if (!out) {
            throw std::runtime_error("cannot write " + dest);
        }
    }
    return true;
}

}  // namespace CommonLib::zlib
