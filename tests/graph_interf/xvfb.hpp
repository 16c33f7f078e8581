// A private X server for the X11 tests: an Xvfb started on a free display number, which
// accepts connections once start() returns, and is stopped when the object goes away.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace test {

class Xvfb {
public:
    Xvfb() = default;
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // Starts the server with the given screen ("WxHxD") and further options. Returns an
    // empty text when the server accepts connections, else what went wrong.
    std::string start(const std::string& screen = "1280x1024x24", const std::vector<std::string>& options = {});
    // Stops the server (and waits for it to end).
    void stop();

    // The display name of the running server, ":N".
    const std::string& display() const { return display_; }

private:
    // One start on display DISPLAY_NUMBER; BUSY when another server holds it.
    std::string launch(const std::string& exe, int display_number, const std::string& screen,
                       const std::vector<std::string>& options, bool& busy);

    pid_t pid_ = -1;
    std::string display_;
    std::string log_;
};

// A display name on which no server runs: the open of such a display fails.
std::string unused_display();

}  // namespace test
