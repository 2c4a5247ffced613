/*
 * Computes the day's utility code as day times UtilityDayFactor, plus month times
 * UtilityMonthFactor, plus year times UtilityYearFactor, plus UtilityOffset. All four values are
 * read from the installation settings' Amministrazione section. For example, factors 1, 100 and 0
 * with offset 5 give 3 + 200 + 0 + 5 = 208 for day 3 of month 2. A missing or non-integer factor,
 * or an invalid date, gives no code, and isUtilityAccessCode is then false for any text.
 */
#include "console/src/UtilityAccess.h"

#include "platform/settings/Settings.h"

namespace amministrazione {

namespace {

const QString kSection = QStringLiteral("Amministrazione");

std::optional<qlonglong> factor(const platform::settings::InstallationSettings& settings, const char* key)
{
    bool ok = false;
    // Blanks around the value are dropped. An empty or non-numeric value leaves ok false and
    // yields nullopt.
    const qlonglong value = settings.value(kSection, QLatin1String(key)).trimmed().toLongLong(&ok);
    return ok ? std::optional<qlonglong>(value) : std::nullopt;
}

} // namespace

std::optional<QString> utilityAccessCode(const QString& programFolder, const QDate& day)
{
    const platform::settings::InstallationSettings settings(programFolder);
    const auto dayFactor = factor(settings, "UtilityDayFactor");
    const auto monthFactor = factor(settings, "UtilityMonthFactor");
    const auto yearFactor = factor(settings, "UtilityYearFactor");
    const auto offset = factor(settings, "UtilityOffset");
    if (!dayFactor || !monthFactor || !yearFactor || !offset || !day.isValid())
        return std::nullopt;
    return QString::number(day.day() * *dayFactor + day.month() * *monthFactor + day.year() * *yearFactor + *offset);
}

bool isUtilityAccessCode(const QString& programFolder, const QDate& day, const QString& typed)
{
    const std::optional<QString> code = utilityAccessCode(programFolder, day);
    // This is an exact string comparison with QString::number's digits, so "0208" or " 208" does
    // not match 208.
    return code && typed == *code;
}

} // namespace amministrazione
