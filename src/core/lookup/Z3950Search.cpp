/*
 * Runs one ISBN search against a Z39.50 server through the YAZ ZOOM API and maps each MARC record
 * it returns to a FoundBook. run checks the ISBN, sets the connection options, connects and sends
 * the PQF that query builds. It then fetches up to MaxRecords records, decoding each with
 * MarcRecord::fromIso2709 and Marc21Mapping::map. Each network step is checked against the
 * connection's error code, and failure turns that code into a Czech message naming the source. The
 * cancellation flag is polled between steps.
 */
#include "core/lookup/Z3950Search.h"

#include "core/lookup/Isbn.h"
#include "core/lookup/Marc21Mapping.h"
#include "core/lookup/MarcRecord.h"

#include <yaz/zoom.h>

#include <memory>
#include <type_traits>

namespace Z3950Search {

namespace {

using Connection = std::unique_ptr<std::remove_pointer_t<ZOOM_connection>, void (*)(ZOOM_connection)>;
using ResultSet = std::unique_ptr<std::remove_pointer_t<ZOOM_resultset>, void (*)(ZOOM_resultset)>;
using Options = std::unique_ptr<std::remove_pointer_t<ZOOM_options>, void (*)(ZOOM_options)>;

// Known ZOOM error codes get a fixed Czech explanation. Any other code falls back to the server's
// own message plus its detail in parentheses, with null texts read as empty. For example, a
// timeout with 30 seconds yields the reason "server neodpověděl do 30 s".
QString failure(const LookupSource &source, ZOOM_connection connection, int timeoutSeconds)
{
    const char *message = nullptr;
    const char *detail = nullptr;
    const int code = ZOOM_connection_error(connection, &message, &detail);
    QString reason;
    switch (code) {
    case ZOOM_ERROR_CONNECT:
        reason = QStringLiteral("spojení se serverem %1:%2 se nepodařilo navázat (server nedostupný nebo "
                                "chybí připojení k síti)")
                     .arg(source.host)
                     .arg(source.port);
        break;
    case ZOOM_ERROR_TIMEOUT:
        reason = QStringLiteral("server neodpověděl do %1 s").arg(timeoutSeconds);
        break;
    case ZOOM_ERROR_CONNECTION_LOST:
        reason = QStringLiteral("server ukončil spojení");
        break;
    case ZOOM_ERROR_INIT:
        reason = QStringLiteral("server odmítl spojení");
        break;
    default: {
        reason = QStringLiteral("chyba serveru: %1").arg(QString::fromUtf8(message ? message : ""));
        const QString more = QString::fromUtf8(detail ? detail : "").trimmed();
        if (!more.isEmpty())
            reason += QStringLiteral(" (%1)").arg(more);
        break;
    }
    }
    return QStringLiteral("Zdroj „%1“: %2.").arg(source.name, reason);
}

} // namespace

QString query(const QString &isbn)
{
    // Only a checked number reaches the query: digits and "X", nothing that
    // could change what the query says.
    const QString number = Isbn::compact(isbn);
    const QString twin = Isbn::twin(number);
    const QString term = QStringLiteral("@attr 1=7 \"%1\"");
    if (twin.isEmpty())
        return term.arg(number);
    return QStringLiteral("@or ") + term.arg(number) + u' ' + term.arg(twin);
}

Outcome run(const LookupSource &source, const QString &isbn, int timeoutSeconds, const std::atomic_bool &cancelled)
{
    Outcome outcome;
    if (!Isbn::isValid(isbn)) {
        outcome.error = QStringLiteral("Zdroj „%1“: neplatné ISBN.").arg(source.name);
        return outcome;
    }
    // These are declared in this order so the result set is destroyed before its connection, and
    // the connection before the options it was made from.
    const Options options(ZOOM_options_create(), ZOOM_options_destroy);
    ZOOM_options_set(options.get(), "databaseName", source.database.toUtf8().constData());
    // usmarc asks for MARC21 records, which the raw bytes read below must be for fromIso2709 to
    // decode them.
    ZOOM_options_set(options.get(), "preferredRecordSyntax", "usmarc");
    ZOOM_options_set(options.get(), "elementSetName", "F");
    ZOOM_options_set(options.get(), "timeout", QByteArray::number(timeoutSeconds).constData());
    // count has ZOOM fetch at most MaxRecords records along with the search.
    ZOOM_options_set(options.get(), "count", QByteArray::number(MaxRecords).constData());
    ZOOM_options_set(options.get(), "implementationName", "Svazkovna");
    const Connection connection(ZOOM_connection_create(options.get()), ZOOM_connection_destroy);
    ZOOM_connection_connect(connection.get(), source.host.toUtf8().constData(), source.port);
    if (ZOOM_connection_errcode(connection.get()) != ZOOM_ERROR_NONE) {
        outcome.error = failure(source, connection.get(), timeoutSeconds);
        return outcome;
    }
    // A cancelled search returns no books and no error.
    if (cancelled)
        return outcome;
    const ResultSet results(ZOOM_connection_search_pqf(connection.get(), query(isbn).toUtf8().constData()),
                            ZOOM_resultset_destroy);
    if (ZOOM_connection_errcode(connection.get()) != ZOOM_ERROR_NONE) {
        outcome.error = failure(source, connection.get(), timeoutSeconds);
        return outcome;
    }
    // The loop also stops on cancel, and records already mapped stay in the outcome.
    const size_t found = std::min<size_t>(ZOOM_resultset_size(results.get()), MaxRecords);
    for (size_t i = 0; i < found && !cancelled; ++i) {
        ZOOM_record record = ZOOM_resultset_record(results.get(), i);
        // A fetch error ends the search with an error; books mapped from earlier records are kept
        // alongside it.
        if (ZOOM_connection_errcode(connection.get()) != ZOOM_ERROR_NONE) {
            outcome.error = failure(source, connection.get(), timeoutSeconds);
            return outcome;
        }
        if (!record)
            continue;
        int length = 0;
        // raw gives the record bytes as received, without YAZ converting them.
        const char *raw = ZOOM_record_get(record, "raw", &length);
        if (!raw || length <= 0)
            continue;
        MarcRecord marc;
        QString error;
        // A record that is no MARC is skipped; the others still count.
        if (!MarcRecord::fromIso2709(QByteArray(raw, length), &marc, &error))
            continue;
        FoundBook book = Marc21Mapping::map(marc, source.name);
        if (!book.isEmpty())
            outcome.books.append(book);
    }
    return outcome;
}

} // namespace Z3950Search
