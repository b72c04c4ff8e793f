#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

namespace quadrel {

/// Where the socket of a user's Quadrel on one display lives, its folder made
/// and found private; or, when no such place can be had, why (a sentence).
struct InstanceSocketPlace {
    QString path;    ///< the socket's path; empty when there is none
    QString problem; ///< why there is none; empty otherwise

    bool operator==(const InstanceSocketPlace&) const = default;
};

/// The longest path the toolkit's local sockets take: the kernel's 108 bytes
/// less the closing zero and one more the toolkit keeps.
constexpr qsizetype maximumSocketPathLength = 106;

/// The place for `display`: a folder "quadrel" in `runtimeFolder` when that
/// folder is this user's and private and the path stays short enough for a
/// socket; else the folder "quadrel-<uid>" in `temporaryFolder` (then "/tmp"),
/// whose socket name tells runtime folders apart. A folder that exists must
/// be a real folder of this user that nobody else may enter; one is never
/// trusted otherwise.
InstanceSocketPlace instanceSocketPlace(const QByteArray& display, const QString& runtimeFolder,
                                        const QString& temporaryFolder);

/// The place for `display` of a Quadrel started with `environment`: its
/// XDG_RUNTIME_DIR, and its TMPDIR (else "/tmp") as the temporary folder. The
/// running instance listens there, and whatever hands it an action asks here.
InstanceSocketPlace instanceSocketPlace(const QByteArray& display,
                                        const QProcessEnvironment& environment);

} // namespace quadrel
