#pragma once
#include <QString>

// Looking a programme up on the web, and a mail about it.
namespace Globals {

// The search addresses (the title in ISO Latin-1, percent-encoded, blanks as "+").
QString FindInIMDBUrl(const QString& title);
QString FindInKinoDeUrl(const QString& title);
QString FindInTheTVDBUrl(const QString& title);
void FindInIMDB(const QString& title);
void FindInKinoDe(const QString& title);
void FindInTheTVDB(const QString& title);

// "mailto:" + recipient + "?subject=" + encoded subject + "&body=" + encoded body (UTF-8).
QString ShowMailUrl(const QString& recipient, const QString& subject, const QString& body);
void SendEmailWithShowURL(const QString& recipient, const QString& subject, const QString& body);

} // namespace Globals
