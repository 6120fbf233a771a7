#pragma once
// TStripWriterThread: writes blocks of bytes at given offsets of a stream on a
// thread of its own, so that a decoder goes on with the next rows while the
// last ones are written. The blocks live in a few buffers of a fixed size that
// the caller fills and hands over in turn; only the writer's thread touches
// the stream until Finish returns.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "quenlix/framework/classes/Stream.h"

namespace quenlix {

class TStripWriterThread {
public:
    // Buffers of BufferSize bytes each, zero-filled once.
    TStripWriterThread(TStream& Stream, size_t BufferSize, int Buffers);
    // Stops the thread; whatever was not written by then is dropped.
    ~TStripWriterThread();
    TStripWriterThread(const TStripWriterThread&) = delete;
    TStripWriterThread& operator=(const TStripWriterThread&) = delete;

    // A buffer free to fill (waiting for the writer to finish one if none is).
    // Raises what the writer's thread raised, if it failed.
    uint8_t* Acquire();
    // Hands the buffer from Acquire over: its first Size bytes go to Offset.
    void Submit(uint8_t* Buffer, size_t Size, int64_t Offset);
    // Waits until everything handed over is written; raises what the writer's
    // thread raised, if it failed.
    void Finish();

private:
    struct TBlock {
        uint8_t* Data;
        size_t Size;
        int64_t Offset;
    };
    void Run();
    void RethrowFailure();

    TStream& FStream;
    std::vector<std::vector<uint8_t>> FBuffers;
    std::mutex FMutex;
    std::condition_variable FChanged;
    std::vector<uint8_t*> FFree;
    std::deque<TBlock> FQueue;
    bool FWriting = false;  // a block is being written
    bool FStop = false;
    std::exception_ptr FFailure;
    std::thread FThread;
};

}  // namespace quenlix
