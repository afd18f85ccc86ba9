/*
 * Appends each call's arguments to the list for its kind and launches nothing, so the order
 * between programs and addresses is not kept.
 */
#include "support/RecordingShell.h"

void TRecordingShell::OpenProgram(const std::string& program, const std::string& documentPath) {
    FPrograms.push_back({program, documentPath});
}

void TRecordingShell::OpenAddress(const QString& address) {
    FAddresses.push_back(address);
}
