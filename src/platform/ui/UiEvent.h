#pragma once
// UiEvent: a list of handlers a widget calls when something happens (clicked, value changed).
#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class UiEvent {
public:
    using Handler = std::function<void(Args...)>;

    /// Adds a handler; handlers run in the order they were added. Returns an id for RemoveListener.
    int AddListener(Handler handler) {
        if (!handler) return 0;
        handlers_.push_back({++lastId_, std::move(handler)});
        return lastId_;
    }
    void RemoveListener(int id) { std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; }); }
    void RemoveAllListeners() { handlers_.clear(); }
    int listenerCount() const { return static_cast<int>(handlers_.size()); }

    /// Calls every handler. Handlers added or removed while it runs take effect from the next call.
    void Invoke(Args... args) const {
        const auto copy = handlers_;
        for (const Entry& e : copy) e.fn(args...);
    }

private:
    struct Entry {
        int id;
        Handler fn;
    };
    std::vector<Entry> handlers_;
    int lastId_ = 0;
};
