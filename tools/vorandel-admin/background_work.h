#pragma once

// Work for a second thread of the admin commands.

#include <exception>
#include <functional>
#include <thread>
#include <utility>

namespace vorandel::admin {

// Work on a second thread; join() hands its failure on, the destructor only waits.
class Background {
public:
    explicit Background(std::function<void()> work)
        : thread_([this, work = std::move(work)] {
              try {
                  work();
              } catch (...) {
                  failed_ = std::current_exception();
              }
          }) {}
    ~Background() {
        if (thread_.joinable())
            thread_.join();
    }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
    void join() {
        if (thread_.joinable())
            thread_.join();
        if (failed_)
            std::rethrow_exception(std::exchange(failed_, nullptr));
    }

private:
    std::exception_ptr failed_;
    std::thread thread_;
};

} // namespace vorandel::admin
