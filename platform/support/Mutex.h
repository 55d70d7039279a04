// The kit's mutexes, annotated for Clang's thread-safety analysis (the C++ library's are
// not), and the attributes that say what each one guards and where it ranks. `make lint`
// runs the analysis; under other compilers the attributes are nothing.
//
// The ranks, outermost first; a thread never takes an outer lock while it holds an inner
// one:
//   1. a looper's lock (RecursiveLock);
//   2. a bitmap's lock (RecursiveLock);
//   3. the window stack's order lock (WindowStack::fOrder), held while the stack carries out
//      what it decided;
//   4. on X11, a presenter's send lock (Mutex); a window's thread only tries it, under 5;
//   5. the short mutexes (ShortMutex): each guards one structure, and nothing is called
//      while one is held, another short mutex included. Taking one also takes
//      kShortMutexes, which whatever takes a lock or calls out excludes.
#ifndef KIT_MUTEX_H
#define KIT_MUTEX_H

#include <condition_variable>
#include <mutex>

#if defined(__clang__)
#define KIT_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define KIT_THREAD_ATTRIBUTE(x)
#endif

#define CAPABILITY(x) KIT_THREAD_ATTRIBUTE(capability(x))
#define SCOPED_CAPABILITY KIT_THREAD_ATTRIBUTE(scoped_lockable)
#define GUARDED_BY(x) KIT_THREAD_ATTRIBUTE(guarded_by(x))
#define PT_GUARDED_BY(x) KIT_THREAD_ATTRIBUTE(pt_guarded_by(x))
#define ACQUIRED_BEFORE(...) KIT_THREAD_ATTRIBUTE(acquired_before(__VA_ARGS__))
#define ACQUIRED_AFTER(...) KIT_THREAD_ATTRIBUTE(acquired_after(__VA_ARGS__))
#define REQUIRES(...) KIT_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
#define ACQUIRE(...) KIT_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define RELEASE(...) KIT_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))
#define TRY_ACQUIRE(...) KIT_THREAD_ATTRIBUTE(try_acquire_capability(__VA_ARGS__))
#define EXCLUDES(...) KIT_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))
#define RETURN_CAPABILITY(x) KIT_THREAD_ATTRIBUTE(lock_returned(x))
#define NO_THREAD_SAFETY_ANALYSIS KIT_THREAD_ATTRIBUTE(no_thread_safety_analysis)

namespace BPrivate {

// A name for a rank of locks; it is never locked itself.
class CAPABILITY("rank") LockRank {};

// Held, for the analysis, whenever any short mutex is.
extern LockRank kShortMutexes;

// A mutex that may be held while its holder calls out (within the ranks above); named as
// the C++ library's, so its guards take it too.
class CAPABILITY("mutex") Mutex {
public:
    // Ranked before the short mutexes: under one, it is only tried.
    void lock() ACQUIRE() EXCLUDES(kShortMutexes) { fMutex.lock(); }
    void unlock() RELEASE() { fMutex.unlock(); }
    bool try_lock() TRY_ACQUIRE(true) { return fMutex.try_lock(); }

private:
    std::mutex fMutex;
};

// Holds a Mutex for its scope.
class SCOPED_CAPABILITY MutexLock {
public:
    explicit MutexLock(Mutex& mutex) ACQUIRE(mutex) EXCLUDES(kShortMutexes) : fMutex(mutex) {
        mutex.lock();
    }
    ~MutexLock() RELEASE() { fMutex.unlock(); }

    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex& fMutex;
};

// A mutex that guards one structure; its holder calls nothing.
class CAPABILITY("mutex") ShortMutex {
private:
    friend class ShortLock;
    std::mutex fMutex;
};

// Holds a ShortMutex for its scope, and may wait on a condition under it.
class SCOPED_CAPABILITY ShortLock {
public:
    explicit ShortLock(ShortMutex& mutex) ACQUIRE(mutex, kShortMutexes) : fGuard(mutex.fMutex) {}
    ~ShortLock() RELEASE() {}

    ShortLock(const ShortLock&) = delete;
    ShortLock& operator=(const ShortLock&) = delete;

    // Lets go of the mutex while it waits, and holds it again when it returns.
    std::unique_lock<std::mutex>& Native() { return fGuard; }

private:
    std::unique_lock<std::mutex> fGuard;
};

} // namespace BPrivate

#endif
