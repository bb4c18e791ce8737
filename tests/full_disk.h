// A disk that fills up, without root: while one lives, no file of this process can grow past
// the given size, and a write beyond it fails with EFBIG as a full disk fails one.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace testkit {

class FullDisk {
public:
  explicit FullDisk(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &was_);
    signalWas_ = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
    rlimit limit = was_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &was_);
    std::signal(SIGXFSZ, signalWas_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

private:
  rlimit was_{};
  void (*signalWas_)(int) = nullptr;
};

} // namespace testkit
