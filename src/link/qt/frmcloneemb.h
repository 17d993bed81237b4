#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace vm {

class AppState;
class Prompter;

/**
 * The embedded-information transfer, without a window of its own: reads the radio's
 * identification rows (0x0010-0x00FF). The user sees only the Retry/Cancel question when the
 * radio does not answer. On success image rows 1-15 are replaced (not committed).
 */
class frmcloneemb : public QObject {
    Q_OBJECT
public:
    frmcloneemb(AppState& state, Prompter& prompter, const QString& portPath, QWidget* owner);

    /** Runs the transfer to its end; the owner window takes no input meanwhile. True on success. */
    bool TransferDatas();

private:
    AppState& m_state;
    Prompter& m_prompter;
    QString m_portPath;
    QWidget* m_owner;
};

}  // namespace vm
