// Opening a document: the opener found in PATH, started in a process of its own with no shell between.
#include "appkit/opener.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace appkit {

namespace {

// The program to run: a name with a '/' as given, otherwise the first executable regular file of
// that name in PATH's absolute folders (a relative folder would make it depend on the working
// folder). Empty when there is none.
std::string findProgram(const std::string& name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return name;
    const char* env = std::getenv("PATH");
    const std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const std::string folder = path.substr(start, end - start);
        start = end + 1;
        if (folder.empty() || folder[0] != '/') continue;
        const std::string candidate = folder + "/" + name;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

class TSystemLauncher final : public DocumentLauncher {
  public:
    bool launch(const std::vector<std::string>& argv) override {
        if (argv.empty()) return false;
        for (const std::string& arg : argv)
            if (arg.find('\0') != std::string::npos) return false;
        const std::string program = findProgram(argv[0]);
        if (program.empty()) return false;

        // Everything the children use is made here: after fork they call only async-signal-safe
        // functions.
        std::vector<std::string> copies(argv);
        std::vector<char*> args;
        for (std::string& arg : copies)
            args.push_back(arg.data());
        args.push_back(nullptr);
        const long maxFd = ::sysconf(_SC_OPEN_MAX);
        const int lastFd = maxFd > 0 && maxFd < 65536 ? static_cast<int>(maxFd) : 65536;

        const pid_t intermediate = ::fork();
        if (intermediate < 0) return false;
        if (intermediate == 0) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::setsid();
                const int null = ::open("/dev/null", O_RDONLY);
                if (null >= 0) ::dup2(null, STDIN_FILENO);
                if (::close_range(STDERR_FILENO + 1, ~0U, 0) != 0)
                    for (int fd = STDERR_FILENO + 1; fd < lastFd; ++fd)
                        ::close(fd);
                ::execve(program.c_str(), args.data(), environ);
                ::_exit(127);
            }
            ::_exit(child < 0 ? 1 : 0);
        }
        int status = 0;
        pid_t r;
        do {
            r = ::waitpid(intermediate, &status, 0);
        } while (r < 0 && errno == EINTR);
        // A host that ignores SIGCHLD has its children reaped for it: the start cannot be checked.
        if (r < 0) return errno == ECHILD;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

DocumentLauncher* installedLauncher = nullptr;

} // namespace

DocumentLauncher& systemDocumentLauncher() {
    static TSystemLauncher launcher;
    return launcher;
}

DocumentLauncher* setDocumentLauncher(DocumentLauncher* launcher) {
    DocumentLauncher* previous = installedLauncher;
    installedLauncher = launcher;
    return previous;
}

bool openDocument(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return false;
    // Non-blocking, so that a FIFO under the name cannot hold the caller at the open.
    const int fd = ::open(absolute.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular) return false;
    DocumentLauncher& launcher = installedLauncher ? *installedLauncher : systemDocumentLauncher();
    return launcher.launch({DOCUMENT_OPENER, absolute.string()});
}

} // namespace appkit
