#pragma once

#include "shell/DesktopPixels.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace quadrel {

namespace ui {
class CommandActions;
}

class HideOnFocusLoss;
class PanelWindowing;
class Screens;
class TrayPopup;

/// Quadrel's icon in the system tray. A click opens the picker in a popup
/// next to the icon, which takes the keyboard focus (a second click, Escape
/// or another application taking the focus closes it); the context menu
/// holds the shared actions that open the picker and the settings, About and Quit.
class TrayPresenter : public QObject {
    Q_OBJECT

public:
    /// Builds the popup's picker.
    using ContentFactory = std::function<QWidget*()>;

    /// `pixels` tells how the toolkit scales each screen (the toolkit's own screens by default).
    TrayPresenter(PanelWindowing& windowing, Screens& screens, const QIcon& icon,
                  ContentFactory makeContent, const ui::CommandActions& commands,
                  DesktopPixelsSource pixels = &DesktopPixels::ofToolkit,
                  QObject* parent = nullptr);
    ~TrayPresenter() override;

    /// Puts the icon in the tray (now, or once a tray appears).
    void show();
    /// Whether the desktop has a tray to hold the icon now.
    static bool isTrayAvailable();

    /// Opens the picker next to the icon, or closes it when it is open.
    void togglePicker();
    void openPicker();
    void closePicker();
    bool isPickerOpen() const;
    /// The popup; none before the picker was first opened.
    TrayPopup* popup() const { return m_popup.get(); }
    QSystemTrayIcon& icon() const { return *m_icon; }

private:
    void createPopup();

    PanelWindowing& m_windowing;
    Screens& m_screens;
    ContentFactory m_makeContent;
    DesktopPixelsSource m_pixels;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::unique_ptr<TrayPopup> m_popup;
    std::unique_ptr<HideOnFocusLoss> m_hideOnFocusLoss;
    /// Since the popup last closed: the click on the icon that closed it must not reopen it.
    QElapsedTimer m_sinceClosed;
};

} // namespace quadrel
