/*
 * Passes a fixed set of buffers round between a caller and one writer thread, through FFree and
 * FQueue, both guarded by FMutex. The caller takes a buffer with Acquire, fills it and calls
 * Submit; Run writes blocks in the order submitted and returns each buffer to FFree. Call Finish
 * before destruction, which drops blocks still queued.
 */
#include "quenlix/jpeg/StripWriterThread.h"

namespace quenlix {

TStripWriterThread::TStripWriterThread(TStream& Stream, size_t BufferSize, int Buffers) : FStream(Stream) {
    FBuffers.reserve(static_cast<size_t>(Buffers));
    for (int i = 0; i < Buffers; ++i) {
        FBuffers.emplace_back(BufferSize, 0);
        FFree.push_back(FBuffers.back().data());
    }
    // Started once FFree is filled, because Run appends to the same list.
    FThread = std::thread([this] { Run(); });
}

TStripWriterThread::~TStripWriterThread() {
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        FStop = true;
        FQueue.clear();
    }
    FChanged.notify_all();
    FThread.join();
}

void TStripWriterThread::Run() {
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
        FChanged.wait(lock, [this] { return FStop || !FQueue.empty(); });
        if (FStop) return;
        const TBlock block = FQueue.front();
        FQueue.pop_front();
        FWriting = true;
        // The write runs unlocked so that Acquire and Submit can go on meanwhile; FWriting tells
        // Finish that an empty queue is not yet a finished one.
        lock.unlock();
        try {
            FStream.Seek(block.Offset, TSeekOrigin::soBeginning);
            FStream.WriteBuffer(block.Data, static_cast<int64_t>(block.Size));
        } catch (...) {
            lock.lock();
            FFailure = std::current_exception();
            FWriting = false;
            FQueue.clear();
            FChanged.notify_all();
            return;
        }
        lock.lock();
        FWriting = false;
        FFree.push_back(block.Data);
        FChanged.notify_all();
    }
}

void TStripWriterThread::RethrowFailure() {
    if (FFailure) std::rethrow_exception(FFailure);
}

uint8_t* TStripWriterThread::Acquire() {
    std::unique_lock<std::mutex> lock(FMutex);
    // A failure must end the wait too: Run has returned by then, so no further buffer would come
    // back.
    FChanged.wait(lock, [this] { return FFailure || !FFree.empty(); });
    RethrowFailure();
    uint8_t* buffer = FFree.back();
    FFree.pop_back();
    return buffer;
}

void TStripWriterThread::Submit(uint8_t* Buffer, size_t Size, int64_t Offset) {
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        FQueue.push_back({Buffer, Size, Offset});
    }
    FChanged.notify_all();
}

void TStripWriterThread::Finish() {
    std::unique_lock<std::mutex> lock(FMutex);
    FChanged.wait(lock, [this] { return FFailure || (FQueue.empty() && !FWriting); });
    RethrowFailure();
}

}  // namespace quenlix
