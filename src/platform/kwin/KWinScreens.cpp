#include "platform/kwin/KWinScreens.h"

namespace quadrel {

namespace {
using namespace std::chrono_literals;
constexpr auto requestTimeout = 500ms;
} // namespace

KWinScreens::KWinScreens(std::shared_ptr<KWinScriptChannel> channel, QObject* parent)
    : Screens(parent)
    , m_channel(std::move(channel)) {
    // The active output comes first: activations change the order too.
    connect(m_channel.get(), &KWinScriptChannel::told, this, [this](const QString& event) {
        if (event != QLatin1String("screens") && event != QLatin1String("activated"))
            return;
        m_kept.reset();
        if (event == QLatin1String("screens"))
            emit screensChanged();
    });
    // A script loaded again may be in a new KWin, with other outputs.
    connect(m_channel.get(), &KWinScriptChannel::restored, this, [this] {
        m_kept.reset();
        emit screensChanged();
    });
}

QList<KWinOutput> KWinScreens::outputs() const {
    if (m_kept && !m_channel->isLost())
        return *m_kept;
    const auto answer = m_channel->request({{QStringLiteral("op"), QStringLiteral("outputs")}},
                                           KWinScriptChannel::Clock::now() + requestTimeout);
    if (!answer)
        return m_kept.value_or(QList<KWinOutput>());
    m_kept = parseKWinOutputs(*answer);
    return *m_kept;
}

QList<ScreenGeometry> KWinScreens::screens() const {
    return screenGeometries(outputs());
}

} // namespace quadrel
