/*
 * Builds one shared QAction for each row of a table and files it under its command's numeric
 * value, so that menus and outside callers reach the same object. Triggering an action only emits
 * its signal; carryOutModelCommands() connects three of them to the model, and the others do
 * nothing until someone else connects them. The actions are children of the CommandActions object
 * and are deleted with it.
 */
#include "ui/CommandActions.h"

#include "model/AppModel.h"
#include "ui/Symbols.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeySequence>
#include <QPalette>

namespace quadrel::ui {

namespace {

struct Presentation {
    Command command;
    const char* text;
    /// The symbol shown beside the text; none when empty.
    const char* symbol;
    QKeySequence::StandardKey shortcut;
};

// Rows may stand in any order, but each command needs one: without it action() returns null, and
// trigger() would dereference that.
constexpr Presentation presentations[] = {
    {Command::openPicker, QT_TRANSLATE_NOOP("CommandActions", "Open Picker"), "",
     QKeySequence::UnknownKey},
    {Command::quickSplit, QT_TRANSLATE_NOOP("CommandActions", "Quick Split"), "",
     QKeySequence::UnknownKey},
    {Command::repeatLastSplit, QT_TRANSLATE_NOOP("CommandActions", "Repeat Last Split"),
     "media-playlist-repeat", QKeySequence::UnknownKey},
    {Command::undo, QT_TRANSLATE_NOOP("CommandActions", "Undo"), "", QKeySequence::Undo},
    {Command::save, QT_TRANSLATE_NOOP("CommandActions", "Save"), "", QKeySequence::Save},
    {Command::settings, QT_TRANSLATE_NOOP("CommandActions", "Settings…"), "",
     QKeySequence::UnknownKey},
    {Command::about, QT_TRANSLATE_NOOP("CommandActions", "About Quadrel"), "help-about",
     QKeySequence::UnknownKey},
    {Command::quit, QT_TRANSLATE_NOOP("CommandActions", "Quit Quadrel"), "application-exit",
     QKeySequence::UnknownKey},
};

} // namespace

CommandActions::CommandActions(QObject* parent)
    : QObject(parent) {
    // Read once, so icons already made keep this colour if the palette changes later.
    const QColor iconColor = QApplication::palette().color(QPalette::WindowText);
    for (const Presentation& shown : presentations) {
        auto* action = new QAction(QCoreApplication::translate("CommandActions", shown.text), this);
        action->setObjectName(QString::fromLatin1(namesOf(shown.command).objectName));
        if (*shown.symbol)
            action->setIcon(symbol(QString::fromLatin1(shown.symbol), iconColor));
        if (shown.shortcut != QKeySequence::UnknownKey) {
            action->setShortcut(shown.shortcut);
            // Inside the window of the widget that shows it, never desktop-wide.
            action->setShortcutContext(Qt::WindowShortcut);
        }
        m_actions[static_cast<std::size_t>(shown.command)] = action;
    }
}

CommandActions::~CommandActions() = default;

QAction* CommandActions::action(Command command) const {
    return m_actions[static_cast<std::size_t>(command)];
}

void CommandActions::trigger(Command command) const {
    QAction* asked = action(command);
    if (asked->isEnabled())
        asked->trigger();
    else
        emit asked->triggered(false);
}

void carryOutModelCommands(const CommandActions& actions, AppModel& model) {
    QObject::connect(actions.action(Command::quickSplit), &QAction::triggered, &model,
                     &AppModel::quickSplit);
    QAction* repeat = actions.action(Command::repeatLastSplit);
    QObject::connect(repeat, &QAction::triggered, &model, &AppModel::repeatLastSplit);
    // The menu entry is greyed out while there is nothing to repeat.
    const auto followModel = [repeat, &model] { repeat->setEnabled(model.canRepeatLastSplit()); };
    QObject::connect(&model, &AppModel::stateChanged, repeat, followModel);
    // Sets the state at the start, before the model has sent its first stateChanged.
    followModel();
    // Undo is not greyed out here, so the check comes when it runs: with nothing to undo, or while
    // windows are being arranged, the command passes without effect.
    QObject::connect(actions.action(Command::undo), &QAction::triggered, &model, [&model] {
        if (model.canUndo() && !model.isArranging())
            model.undoLastArrangement();
    });
}

} // namespace quadrel::ui
