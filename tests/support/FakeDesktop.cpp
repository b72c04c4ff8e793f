#include "support/FakeDesktop.h"

#include <cmath>
#include <functional>

namespace quadrel::test {

using std::chrono::milliseconds;
using Guard = std::lock_guard<std::recursive_mutex>;

/// What the code under test sees of a fake application.
class FakeDesktop::RunningFakeApplication : public RunningApplicationAccessing {
public:
    RunningFakeApplication(FakeDesktop& desktop, std::int32_t processIdentifier)
        : m_desktop(desktop)
        , m_processIdentifier(processIdentifier) {}

private:
    template <typename F>
    auto withApplication(F f) const -> decltype(f(std::declval<FakeApplication&>())) {
        Guard guard(m_desktop.m_lock);
        return f(m_desktop.application(m_processIdentifier));
    }

public:
    std::int32_t processIdentifier() const override { return m_processIdentifier; }
    std::optional<QString> bundleIdentifier() const override {
        return withApplication([](FakeApplication& a) { return a.bundleIdentifier; });
    }
    std::optional<QString> localizedName() const override {
        return withApplication([](FakeApplication& a) { return a.localizedName; });
    }
    SharedApplicationIcon icon() const override {
        return withApplication([](FakeApplication& a) { return a.icon; });
    }
    ActivationPolicy activationPolicy() const override {
        return withApplication([](FakeApplication& a) { return a.activationPolicy; });
    }
    bool isTerminated() const override {
        return withApplication([](FakeApplication& a) { return a.terminated; });
    }
    bool isHidden() const override {
        return withApplication([](FakeApplication& a) { return a.hidden; });
    }
    bool isActive() const override {
        Guard guard(m_desktop.m_lock);
        return m_desktop.isActive(m_processIdentifier);
    }
    bool hide() override {
        return withApplication([](FakeApplication& a) {
            ++a.hideRequests;
            if (a.acceptsHide)
                a.hidden = true;
            return a.acceptsHide;
        });
    }
    bool unhide() override {
        return withApplication([](FakeApplication& a) {
            ++a.unhideRequests;
            if (a.acceptsUnhide)
                a.hidden = false;
            return a.acceptsUnhide;
        });
    }
    bool activate() override {
        Guard guard(m_desktop.m_lock);
        FakeApplication& a = m_desktop.application(m_processIdentifier);
        ++a.activateRequests;
        if (!a.acceptsActivate || a.terminated)
            return false;
        a.activeFrom = m_desktop.m_now + a.activationDelay;
        m_desktop.m_activeProcess = m_processIdentifier;
        return true;
    }

private:
    FakeDesktop& m_desktop;
    std::int32_t m_processIdentifier;
};

FakeDesktop::FakeDesktop() = default;
FakeDesktop::~FakeDesktop() = default;

FakeApplication& FakeDesktop::addApplication(std::int32_t processIdentifier, const QString& name,
                                             std::optional<QString> bundleIdentifier) {
    Guard guard(m_lock);
    auto application = std::make_unique<FakeApplication>();
    application->processIdentifier = processIdentifier;
    if (!name.isEmpty())
        application->localizedName = name;
    application->bundleIdentifier = std::move(bundleIdentifier);
    FakeApplication& result = *application;
    m_applications[processIdentifier] = std::move(application);
    m_runningApplications.insert(
        processIdentifier, std::make_shared<RunningFakeApplication>(*this, processIdentifier));
    return result;
}

FakeWindow& FakeDesktop::addWindow(std::int32_t processIdentifier, const QString& title,
                                   Rect frame) {
    Guard guard(m_lock);
    auto window = std::make_unique<FakeWindow>();
    window->token = m_nextToken++;
    window->processIdentifier = processIdentifier;
    window->title = title;
    window->frame = frame;
    FakeWindow& result = *window;
    application(processIdentifier).windowTokens.append(window->token);
    m_windows[window->token] = std::move(window);
    return result;
}

FakeApplication& FakeDesktop::application(std::int32_t processIdentifier) {
    Guard guard(m_lock);
    return *m_applications.at(processIdentifier);
}

FakeWindow& FakeDesktop::window(std::uint64_t token) {
    Guard guard(m_lock);
    return *m_windows.at(token);
}

void FakeDesktop::activateApplication(std::int32_t processIdentifier) {
    {
        Guard guard(m_lock);
        m_activeProcess = processIdentifier;
        application(processIdentifier).activeFrom = m_now;
    }
    emit applicationActivated(runningApplication(processIdentifier));
}

void FakeDesktop::closeWindow(std::uint64_t token) {
    Guard guard(m_lock);
    window(token).closed = true;
}

milliseconds FakeDesktop::now() const {
    Guard guard(m_lock);
    return m_now;
}

std::function<void(milliseconds)> FakeDesktop::sleeper() {
    return [this](milliseconds duration) {
        Guard guard(m_lock);
        m_now += duration;
    };
}

QList<RunningApplication> FakeDesktop::runningApplications() const {
    Guard guard(m_lock);
    QList<RunningApplication> result;
    for (const auto& [pid, application] : m_applications)
        if (!application->terminated)
            result.append(m_runningApplications.value(pid));
    return result;
}

RunningApplication FakeDesktop::runningApplication(std::int32_t processIdentifier) const {
    Guard guard(m_lock);
    auto found = m_applications.find(processIdentifier);
    if (found == m_applications.end() || found->second->terminated)
        return nullptr;
    return m_runningApplications.value(processIdentifier);
}

RunningApplication FakeDesktop::frontmostApplication() const {
    Guard guard(m_lock);
    return m_activeProcess ? runningApplication(*m_activeProcess) : nullptr;
}

bool FakeDesktop::isActive(std::int32_t processIdentifier) const {
    auto found = m_applications.find(processIdentifier);
    if (found == m_applications.end() || m_activeProcess != processIdentifier)
        return false;
    return found->second->activeFrom && m_now >= *found->second->activeFrom;
}

bool FakeDesktop::requestTrust() {
    Guard guard(m_lock);
    ++trustRequests;
    return trusted;
}

AccessibilityElementRef FakeDesktop::applicationElement(std::int32_t processIdentifier) {
    return AccessibilityElementRef::forApplication(processIdentifier);
}

AccessibilityErrorCode FakeDesktop::setMessagingTimeout(const AccessibilityElementRef& element,
                                                        milliseconds timeout) {
    if (element.isNull())
        return AccessibilityError::illegalArgument;
    element.storeMessagingTimeout(timeout);
    return AccessibilityError::success;
}

namespace {

AccessibilityErrorCode scriptedFailure(std::map<FakeCall, FakeFailure>& failures, FakeCall call) {
    auto found = failures.find(call);
    if (found == failures.end() || found->second.remaining == 0)
        return AccessibilityError::success;
    if (found->second.remaining > 0)
        --found->second.remaining;
    return found->second.code;
}

} // namespace

AccessibilityErrorCode FakeDesktop::gate(FakeWindow* window, FakeCall call,
                                         const AccessibilityElementRef& element) {
    if (!window)
        return AccessibilityError::invalidElement;
    window->calls.append(call);
    const milliseconds timeout = element.messagingTimeout();
    if (timeout.count() > 0 && window->responseDelay > timeout) {
        m_now += timeout;
        return AccessibilityError::cannotComplete;
    }
    m_now += window->responseDelay;
    if (window->closed)
        return AccessibilityError::invalidElement;
    return scriptedFailure(window->failures, call);
}

AccessibilityErrorCode FakeDesktop::gate(FakeApplication* application, FakeCall call,
                                         const AccessibilityElementRef& element) {
    if (!application)
        return AccessibilityError::invalidElement;
    const milliseconds timeout = element.messagingTimeout();
    if (timeout.count() > 0 && application->responseDelay > timeout) {
        m_now += timeout;
        return AccessibilityError::cannotComplete;
    }
    m_now += application->responseDelay;
    return scriptedFailure(application->failures, call);
}

FakeWindow* FakeDesktop::liveWindow(const AccessibilityElementRef& element) {
    if (element.kind() != AccessibilityElementRef::Kind::window)
        return nullptr;
    auto found = m_windows.find(element.windowToken());
    return found == m_windows.end() ? nullptr : found->second.get();
}

FakeApplication* FakeDesktop::liveApplication(const AccessibilityElementRef& element) {
    if (element.kind() != AccessibilityElementRef::Kind::application)
        return nullptr;
    auto found = m_applications.find(element.processIdentifier());
    if (found == m_applications.end() || found->second->terminated)
        return nullptr;
    return found->second.get();
}

AccessibilityResult<QList<AccessibilityElementRef>>
FakeDesktop::windows(const AccessibilityElementRef& element) {
    Guard guard(m_lock);
    FakeApplication* application = liveApplication(element);
    if (auto code = gate(application, FakeCall::windows, element))
        return AccessibilityResult<QList<AccessibilityElementRef>>::failed(code);
    QList<AccessibilityElementRef> result;
    for (std::uint64_t token : application->windowTokens)
        if (!m_windows.at(token)->closed)
            result.append(
                AccessibilityElementRef::forWindow(application->processIdentifier, token));
    return AccessibilityResult<QList<AccessibilityElementRef>>::succeeded(result);
}

AccessibilityResult<AccessibilityElementRef>
FakeDesktop::focusedWindow(const AccessibilityElementRef& element) {
    Guard guard(m_lock);
    FakeApplication* application = liveApplication(element);
    if (auto code = gate(application, FakeCall::focusedWindow, element))
        return AccessibilityResult<AccessibilityElementRef>::failed(code);
    if (!application->focusedWindow || m_windows.at(*application->focusedWindow)->closed)
        return AccessibilityResult<AccessibilityElementRef>::failed(AccessibilityError::noValue);
    return AccessibilityResult<AccessibilityElementRef>::succeeded(
        AccessibilityElementRef::forWindow(application->processIdentifier,
                                           *application->focusedWindow));
}

namespace {

template <typename T, typename Read>
AccessibilityResult<T> answer(AccessibilityErrorCode code, Read read) {
    if (code != AccessibilityError::success)
        return AccessibilityResult<T>::failed(code);
    return AccessibilityResult<T>::succeeded(read());
}

} // namespace

AccessibilityResult<QString> FakeDesktop::role(const AccessibilityElementRef& element) {
    Guard guard(m_lock);
    FakeWindow* w = liveWindow(element);
    return answer<QString>(gate(w, FakeCall::role, element), [&] { return w->role; });
}

AccessibilityResult<QString> FakeDesktop::subrole(const AccessibilityElementRef& element) {
    Guard guard(m_lock);
    FakeWindow* w = liveWindow(element);
    auto code = gate(w, FakeCall::subrole, element);
    if (code == AccessibilityError::success && !w->subrole)
        code = AccessibilityError::noValue;
    return answer<QString>(code, [&] { return *w->subrole; });
}

AccessibilityResult<QString> FakeDesktop::title(const AccessibilityElementRef& element) {
    Guard guard(m_lock);
    FakeWindow* w = liveWindow(element);
    return answer<QString>(gate(w, FakeCall::title, element), [&] { return w->title; });
}

AccessibilityResult<bool> FakeDesktop::isMinimized(const AccessibilityElementRef& element) {
    Guard guard(m_lock);
    FakeWindow* w = liveWindow(element);
    return answer<bool>(gate(w, FakeCall::minimized, element), [&] { return w->minimized; });
}

AccessibilityResult<QPointF> FakeDesktop::position(const AccessibilityElementRef& element) {
    Guard guard(m_lock);
    FakeWindow* w = liveWindow(element);
    return answer<QPointF>(gate(w, FakeCall::position, element),
                           [&] { return QPointF(w->frame.x, w->frame.y); });
}

AccessibilityResult<QSizeF> FakeDesktop::size(const AccessibilityElementRef& element) {
    Guard guard(m_lock);
    FakeWindow* w = liveWindow(element);
    return answer<QSizeF>(gate(w, FakeCall::size, element),
                          [&] { return QSizeF(w->frame.width, w->frame.height); });
}

AccessibilityResult<bool> FakeDesktop::isPositionSettable(const AccessibilityElementRef& element) {
    Guard guard(m_lock);
    FakeWindow* w = liveWindow(element);
    return answer<bool>(gate(w, FakeCall::positionSettable, element),
                        [&] { return w->positionSettable; });
}

AccessibilityResult<bool> FakeDesktop::isSizeSettable(const AccessibilityElementRef& element) {
    Guard guard(m_lock);
    FakeWindow* w = liveWindow(element);
    return answer<bool>(gate(w, FakeCall::sizeSettable, element), [&] { return w->sizeSettable; });
}

QSizeF FakeDesktop::constrainedSize(const FakeWindow& window, QSizeF requested) const {
    auto limit = [](double value, double base, double step, std::optional<double> minimum,
                    std::optional<double> maximum) {
        if (step > 0 && value > base)
            value = base + std::floor((value - base) / step) * step;
        if (maximum)
            value = std::min(value, *maximum);
        if (minimum)
            value = std::max(value, *minimum);
        return value;
    };
    auto part = [](const std::optional<QSizeF>& size, bool width) -> std::optional<double> {
        if (!size)
            return std::nullopt;
        return width ? size->width() : size->height();
    };
    return {limit(requested.width(), window.baseSize.width(), window.sizeIncrement.width(),
                  part(window.minimumSize, true), part(window.maximumSize, true)),
            limit(requested.height(), window.baseSize.height(), window.sizeIncrement.height(),
                  part(window.minimumSize, false), part(window.maximumSize, false))};
}

void FakeDesktop::takeFrame(FakeWindow& window, const Rect& frame) {
    if (window.pollsBeforeTaking == 0) {
        window.frame = frame;
        return;
    }
    if (!window.pendingFrame)
        window.pendingPolls = window.pollsBeforeTaking;
    window.pendingFrame = frame;
}

void FakeDesktop::countWrite(FakeWindow& window) {
    if (window.closesAfterWrites > 0 && --window.closesAfterWrites == 0)
        window.closed = true;
}

AccessibilityErrorCode FakeDesktop::setSize(const AccessibilityElementRef& element, QSizeF size) {
    Guard guard(m_lock);
    FakeWindow* w = liveWindow(element);
    if (auto code = gate(w, FakeCall::setSize, element))
        return code;
    const Rect base = w->pendingFrame.value_or(w->frame);
    const QSizeF taken = constrainedSize(*w, size);
    takeFrame(*w, {base.x, base.y, taken.width(), taken.height()});
    countWrite(*w);
    return AccessibilityError::success;
}

AccessibilityErrorCode FakeDesktop::setPosition(const AccessibilityElementRef& element,
                                                QPointF position) {
    Guard guard(m_lock);
    FakeWindow* w = liveWindow(element);
    if (auto code = gate(w, FakeCall::setPosition, element))
        return code;
    if (!w->refusesMove) {
        const Rect base = w->pendingFrame.value_or(w->frame);
        takeFrame(*w, {position.x(), position.y(), base.width, base.height});
    }
    countWrite(*w);
    return AccessibilityError::success;
}

AccessibilityErrorCode FakeDesktop::setFocused(const AccessibilityElementRef& element, bool) {
    Guard guard(m_lock);
    FakeWindow* w = liveWindow(element);
    if (auto code = gate(w, FakeCall::setFocused, element))
        return code;
    application(w->processIdentifier).focusedWindow = w->token;
    return AccessibilityError::success;
}

AccessibilityErrorCode FakeDesktop::raise(const AccessibilityElementRef& element) {
    Guard guard(m_lock);
    FakeWindow* w = liveWindow(element);
    if (auto code = gate(w, FakeCall::raise, element))
        return code;
    raiseOrder.append(w->token);
    return AccessibilityError::success;
}

AccessibilityResult<std::int32_t>
FakeDesktop::processIdentifier(const AccessibilityElementRef& element) {
    Guard guard(m_lock);
    FakeWindow* w = liveWindow(element);
    return answer<std::int32_t>(gate(w, FakeCall::processIdentifier, element),
                                [&] { return w->processIdentifier; });
}

bool FakeDesktop::elementsEqual(const AccessibilityElementRef& a,
                                const AccessibilityElementRef& b) const {
    return a.kind() == b.kind() && a.processIdentifier() == b.processIdentifier() &&
           a.windowToken() == b.windowToken();
}

std::size_t FakeDesktop::elementHash(const AccessibilityElementRef& element) const {
    return std::hash<std::uint64_t>{}(element.windowToken()) ^
           (static_cast<std::size_t>(element.processIdentifier()) << 1);
}

Rect FakeDesktop::achievableFrame(const AccessibilityElementRef& element, const Rect& requested) {
    Guard guard(m_lock);
    FakeWindow* w = liveWindow(element);
    if (!w || !w->reportsConstraints)
        return requested;
    const QSizeF size = constrainedSize(*w, {requested.width, requested.height});
    return {requested.x, requested.y, size.width(), size.height()};
}

void FakeDesktop::waitForFrameChange(const AccessibilityElementRef& element, milliseconds limit) {
    Guard guard(m_lock);
    m_now += limit;
    FakeWindow* w = liveWindow(element);
    if (!w)
        return;
    w->waits.append(limit);
    if (!w->pendingFrame)
        return;
    if (w->pendingPolls > 0) {
        --w->pendingPolls;
        return;
    }
    w->frame = *w->pendingFrame;
    w->pendingFrame.reset();
}

} // namespace quadrel::test
