/*
 * Holds the built-in list of currency codes and seeds the CurrencyType table with it.
 * FillCurrencies counts the rows first and inserts only into an empty table, so a repeated start
 * changes nothing. It works inside the caller's transaction when one is open, and otherwise begins
 * and ends its own.
 */
#include "invoices/Currencies.h"

#include "database/Schema.h"

namespace MivoInvoices {

// The text is split on the first call only, and later calls share the result. Each literal but the
// last must end in a space, or two codes would fuse at the line break.
QStringList CurrentCurrencyCodes()
{
    // ISO 4217 list one as in force in 2026: legal tender only.
    static const QStringList codes =
        QStringLiteral("AED AFN ALL AMD AOA ARS AUD AWG AZN BAM BBD BDT BHD BIF BMD BND BOB BRL BSD "
                       "BTN BWP BYN BZD CAD CDF CHF CLP CNY COP CRC CUP CVE CZK DJF DKK DOP DZD EGP "
                       "ERN ETB EUR FJD FKP GBP GEL GHS GIP GMD GNF GTQ GYD HKD HNL HTG HUF IDR ILS "
                       "INR IQD IRR ISK JMD JOD JPY KES KGS KHR KMF KPW KRW KWD KYD KZT LAK LBP LKR "
                       "LRD LSL LYD MAD MDL MGA MKD MMK MNT MOP MRU MUR MVR MWK MXN MYR MZN NAD NGN "
                       "NIO NOK NPR NZD OMR PAB PEN PGK PHP PKR PLN PYG QAR RON RSD RUB RWF SAR SBD "
                       "SCR SDG SEK SGD SHP SLE SOS SRD SSP STN SVC SYP SZL THB TJS TMT TND TOP TRY "
                       "TTD TWD TZS UAH UGX USD UYU UZS VED VES VND VUV WST XAF XCD XCG XOF XPF YER "
                       "ZAR ZMW ZWG")
            .split(u' ');
    return codes;
}

bool FillCurrencies(Db::Connection &conn, QString *error)
{
    // Reads the error text before rolling back, so that the rollback cannot replace it. Pass true
    // only when this call began the transaction.
    const auto fail = [&conn, error](bool own) {
        if (error) *error = conn.lastError() + QStringLiteral(" in CurrencyType");
        if (own) conn.rollback();
        return false;
    };
    const bool own = !conn.inTransaction();
    if (own && !conn.beginTransaction()) return fail(false);
    // A second program starting at the same moment waits here and then finds the rows.
    if (conn.engine() == Db::Engine::Postgres
        && !conn.execute(QStringLiteral("LOCK TABLE CurrencyType IN EXCLUSIVE MODE")))
        return fail(own);
    Db::Recordset rs;
    if (!conn.query(QStringLiteral("SELECT COUNT(*) FROM CurrencyType"), rs)) return fail(own);
    if (rs.eof() || rs.value(0).toLongLong() == 0) {
        const QString sql = QStringLiteral("INSERT INTO CurrencyType (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, "
                                           "Abbreviation) VALUES (?, ?, ?, 0, ?)");
        const QStringList codes = CurrentCurrencyCodes();
        // Keys come from the position, so a code added in the middle shifts the keys after it in
        // newly filled tables, while tables already filled keep theirs.
        for (int i = 0; i < codes.size(); ++i)
            if (!conn.execute(
                    sql, {i + 1, QStringLiteral("2000-01-01 00:00:00"), MivoDataBase::OpenEndDateText(), codes.at(i)}))
                return fail(own);
    }
    if (own && !conn.commit()) return fail(false);
    return true;
}

} // namespace MivoInvoices
