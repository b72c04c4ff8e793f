/*
 * Turns window failures into translated sentence fragments and formats frames for use in them. One
 * function covers placement and the other covers further actions, whose phrase is translated on
 * its own and then inserted. Translation happens on each call, so the text follows the translators
 * installed at that moment.
 */
#include "window_control/WindowFailureSentences.h"

#include <QCoreApplication>

#include <cmath>

namespace quadrel {

namespace {

// Has to equal the context in the QT_TRANSLATE_NOOP entries below, or the lookup of an action
// finds no translation. The other calls repeat it as a literal because lupdate collects texts from
// the source.
constexpr char context[] = "quadrel::WindowFailureSentences";

// What may be done to a window, as the sentences below name it.
[[maybe_unused]] constexpr const char* actions[] = {
    QT_TRANSLATE_NOOP("quadrel::WindowFailureSentences", "given keyboard focus"),
    QT_TRANSLATE_NOOP("quadrel::WindowFailureSentences", "brought forward"),
};

} // namespace

QString describeFailure(WindowFailure failure, const QString& action) {
    // The phrase is looked up at run time, so it must match an entry of actions exactly. Any other
    // phrase comes back untranslated and is inserted as it stands.
    const QString done = QCoreApplication::translate(context, action.toUtf8().constData());
    switch (failure) {
    case WindowFailure::unsupported:
        return QCoreApplication::translate("quadrel::WindowFailureSentences",
                                           "the application does not support having its window %1")
            .arg(done);
    case WindowFailure::refused:
        return QCoreApplication::translate("quadrel::WindowFailureSentences",
                                           "the window could not be %1")
            .arg(done);
    case WindowFailure::timedOut:
        return QCoreApplication::translate(
                   "quadrel::WindowFailureSentences",
                   "the application did not respond while the window was being %1")
            .arg(done);
    case WindowFailure::closed:
        return QCoreApplication::translate("quadrel::WindowFailureSentences",
                                           "the window closed before it could be %1")
            .arg(done);
    // Leaves the switch for the sentence after it, which also ensures that a value outside the
    // enumeration returns text. Having no default label lets the compiler warn when an enumerator
    // is not handled.
    case WindowFailure::unavailable:
        break;
    }
    return QCoreApplication::translate("quadrel::WindowFailureSentences",
                                       "the window could not be %1 (window control is unavailable)")
        .arg(done);
}

QString describeFrameWriteFailure(WindowFailure failure) {
    switch (failure) {
    case WindowFailure::unavailable:
        return QCoreApplication::translate("quadrel::WindowFailureSentences",
                                           "window control is unavailable");
    case WindowFailure::unsupported:
        return QCoreApplication::translate("quadrel::WindowFailureSentences",
                                           "the application does not implement window resizing");
    case WindowFailure::refused:
        return QCoreApplication::translate("quadrel::WindowFailureSentences",
                                           "the window does not support resizing");
    case WindowFailure::timedOut:
        return QCoreApplication::translate("quadrel::WindowFailureSentences",
                                           "the application did not respond");
    // A closed window takes the sentence after the switch, which is also the fallback for an
    // unlisted value.
    case WindowFailure::closed:
        break;
    }
    return QCoreApplication::translate("quadrel::WindowFailureSentences",
                                       "the window is no longer available");
}

namespace {

QString rounded(double value) {
    // llround() has no defined result for NaN or infinity, so those are printed as they are.
    // Finite values become whole numbers: 12.5 gives 13 and -0.5 gives -1.
    if (!std::isfinite(value))
        return QString::number(value);
    return QString::number(static_cast<long long>(std::llround(value)));
}

} // namespace

QString formatFrame(const Rect& frame) {
    // Passing the four texts in one arg() call fills all the markers in a single pass. The result
    // looks like (0, 25), 960×1055.
    return QStringLiteral("(%1, %2), %3\u00D7%4")
        .arg(rounded(frame.x), rounded(frame.y), rounded(frame.width), rounded(frame.height));
}

} // namespace quadrel
