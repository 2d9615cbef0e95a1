/*
 * Reads a typed "COLUMN OP VALUE" condition into a FilterCondition, and turns a FilterSpec into
 * tests resolved once against one table so that records can be matched by slot. The RecordFilter
 * constructor finds each condition's field, rejects operators the column's kind does not take,
 * reads number values, builds text matchers and checks that regular expressions compile. Matcher
 * holds a reference to those tests and compiles its own regular expressions. matches() uses the
 * one Matcher the filter owns, while select() builds a fresh Matcher in each parallel chunk task.
 * select() marks active records in one byte per slot, tests them chunk by chunk, then gathers the
 * passing slots back in the table's record order.
 */
#include "recordfilter.h"

#include "cellinput.h"
#include "field.h"
#include "memtable.h"
#include "parallel.h"
#include "textmatch.h"
#include "utf8.h"
#include "zemerror.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace zem {

namespace {

using Op = FilterOperator;

// Pairs a written form with its operator; several forms can name one operator, and the first
// listed is the one operatorText returns.
struct Spelling
{
    const char16_t *text;
    Op op;
};

// The written forms, the filter bar's first for each operator.
constexpr Spelling kSpellings[] = {
    {u"contains", Op::Contains},         {u"does not contain", Op::NotContains}, {u"not contains", Op::NotContains},
    {u"equals", Op::Equals},             {u"does not equal", Op::NotEquals},     {u"starts with", Op::StartsWith},       {u"ends with", Op::EndsWith},
    {u"matches", Op::Matches},           {u"regex", Op::Matches},                {u"is empty", Op::IsEmpty},
    {u"=", Op::NumberEqual},             {u"\u2260", Op::NumberNotEqual},        {u"!=", Op::NumberNotEqual},
    {u"<>", Op::NumberNotEqual},         {u"<", Op::Less},                       {u"\u2264", Op::LessOrEqual},
    {u"<=", Op::LessOrEqual},            {u">", Op::Greater},                    {u"\u2265", Op::GreaterOrEqual},
    {u">=", Op::GreaterOrEqual},         {u"between", Op::Between},              {u"is true", Op::IsTrue},
    {u"is false", Op::IsFalse},          {u"is not true", Op::IsNotTrue},        {u"is not false", Op::IsNotFalse},
    {u"is null", Op::IsNull},            {u"is not null", Op::IsNotNull},
};

// Float and integer columns share the number operators and the reading of values as numbers.
bool isNumberKind(FieldType kind) { return kind == FieldType::ftFloat || kind == FieldType::ftInteger; }

// The kind's word in the error for an operator that does not apply; any kind other than these
// three is called text.
QString kindName(FieldType kind)
{
    switch (kind) {
    case FieldType::ftFloat: return QStringLiteral("number");
    case FieldType::ftInteger: return QStringLiteral("whole number");
    case FieldType::ftBoolean: return QStringLiteral("truth");
    default: return QStringLiteral("text");
    }
}

// The negated operators share the mode of their positive form; passes() applies the negation.
// Operators without a text comparison get nullopt, so their tests build no TextMatch.
std::optional<TextMatch::Mode> textMode(Op op)
{
    switch (op) {
    case Op::Contains:
    case Op::NotContains: return TextMatch::Mode::Contains;
    case Op::Equals:
    case Op::NotEquals: return TextMatch::Mode::Equals;
    case Op::StartsWith: return TextMatch::Mode::StartsWith;
    case Op::EndsWith: return TextMatch::Mode::EndsWith;
    default: return std::nullopt;
    }
}

// Throws with the typed text and the column's name when readNumberText does not read it as a
// Number.
double readNumber(const QString &text, const QString &column)
{
    const NumberReading reading = readNumberText(QStringView(text));
    if (reading.kind != NumberReading::Number)
        throw ZemError(QStringLiteral("\"%1\" is not a number, which the column '%2' holds.").arg(text, column));
    return reading.value;
}

// A value in double quotes keeps its blanks; the quotes go.
QString unquoted(const QString &text)
{
    const QString trimmed = text.trimmed();
    // For example `  "a b "  ` trims to `"a b "` and yields `a b `; a lone `"` has size 1 and is
    // returned as it is.
    if (trimmed.size() >= 2 && trimmed.startsWith(u'"') && trimmed.endsWith(u'"')) return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

} // namespace

// A linear scan where the first entry wins, so NumberNotEqual is written "≠", never "!=" or "<>".
QString operatorText(FilterOperator op)
{
    for (const Spelling &s : kSpellings)
        if (s.op == op) return QString::fromUtf16(s.text);
    return {};
}

// Every kind's list ends with IsNull and IsNotNull; any kind that is neither a number nor boolean
// gets the text operators. The RecordFilter constructor checks conditions against this list.
std::vector<FilterOperator> operatorsFor(FieldType kind)
{
    std::vector<Op> ops;
    if (isNumberKind(kind))
        ops = {Op::NumberEqual, Op::NumberNotEqual, Op::Less, Op::LessOrEqual, Op::Greater, Op::GreaterOrEqual, Op::Between};
    else if (kind == FieldType::ftBoolean) ops = {Op::IsTrue, Op::IsFalse, Op::IsNotTrue, Op::IsNotFalse};
    else ops = {Op::Contains, Op::NotContains, Op::Equals, Op::NotEquals, Op::StartsWith, Op::EndsWith, Op::Matches, Op::IsEmpty};
    ops.push_back(Op::IsNull);
    ops.push_back(Op::IsNotNull);
    return ops;
}

int valueCount(FilterOperator op)
{
    switch (op) {
    case Op::IsEmpty:
    case Op::IsTrue:
    case Op::IsFalse:
    case Op::IsNotTrue:
    case Op::IsNotFalse:
    case Op::IsNull:
    case Op::IsNotNull: return 0;
    case Op::Between: return 2;
    default: return 1;
    }
}

// Works in three steps: the column, then the operator, then the value. Each step throws a ZemError
// saying what it could not read.
FilterCondition parseFilterCondition(const QString &text, const MemTable &table)
{
    const QString trimmed = text.trimmed();
    FilterCondition condition;
    QString rest;
    // The column: a name in double quotes, or the longest name the text starts with.
    const Field *field = nullptr;
    if (trimmed.startsWith(u'"')) {
        // The search starts after the opening quote, so close is positive only when a closing
        // quote exists; with none, or an unknown name, field stays null and the error below is
        // thrown.
        const qsizetype close = trimmed.indexOf(u'"', 1);
        if (close > 0) field = table.FindField(trimmed.mid(1, close - 1));
        if (field) rest = trimmed.mid(close + 1);
    } else {
        // Keeps the longest name the text starts with, ignoring case, whose next character is not
        // a letter or digit. With columns "Price" and "Price net", "Price net > 3" picks "Price
        // net" whichever comes first, and "Prices > 3" matches neither.
        for (int f = 0; f < table.FieldCount(); ++f) {
            const QString &name = table.Fields(f).FieldName();
            if (!trimmed.startsWith(name, Qt::CaseInsensitive) || (field && field->FieldName().size() >= name.size())) continue;
            const QStringView after = QStringView(trimmed).mid(name.size());
            if (!after.isEmpty() && after.front().isLetterOrNumber()) continue;
            field = &table.Fields(f);
        }
        // The prefix matched the name ignoring case only, so its length equals the name's, and the
        // rest begins right after it.
        if (field) rest = trimmed.mid(field->FieldName().size());
    }
    if (!field)
        throw ZemError(QStringLiteral("\"%1\" does not start with a column of the table. A condition is written COLUMN OPERATOR VALUE, "
                                      "for example \"Price >= 100\".").arg(trimmed));
    condition.column = field->FieldName();
    rest = rest.trimmed();
    // The operator: the longest spelling the rest starts with, a word ending at a blank.
    const Spelling *found = nullptr;
    for (const Spelling &s : kSpellings) {
        const QString spelled = QString::fromUtf16(s.text);
        // The longest spelling wins: for "<= 5", both "<" and "<=" match, and the two-character
        // form is kept.
        if (!rest.startsWith(spelled, Qt::CaseInsensitive) || (found && std::char_traits<char16_t>::length(found->text) >= static_cast<std::size_t>(spelled.size())))
            continue;
        // A spelling that starts with a letter must be followed by a blank or the end, so "is
        // true" does not match "is truest". Symbols may touch the value, as in "Price >=100".
        if (spelled.front().isLetter() && rest.size() > spelled.size() && !rest.at(spelled.size()).isSpace()) continue;
        found = &s;
    }
    if (!found) throw ZemError(QStringLiteral("No operator follows the column '%1' in \"%2\".").arg(condition.column, trimmed));
    condition.op = found->op;
    const FieldType kind = field->DataType();
    // "=" on a text column is equals, "equals" on a number column is =.
    if (kind == FieldType::ftWideString && condition.op == Op::NumberEqual) condition.op = Op::Equals;
    if (kind == FieldType::ftWideString && condition.op == Op::NumberNotEqual) condition.op = Op::NotEquals;
    if (isNumberKind(kind) && condition.op == Op::Equals) condition.op = Op::NumberEqual;
    if (isNumberKind(kind) && condition.op == Op::NotEquals) condition.op = Op::NumberNotEqual;
    // The value is everything after the spelling, untrimmed; unquoted() or the checks below trim
    // it.
    const QString value = rest.mid(static_cast<qsizetype>(std::char_traits<char16_t>::length(found->text)));
    // On a boolean column, "= true" or "= false" becomes IsTrue or IsFalse. Any other value keeps
    // NumberEqual, which the RecordFilter constructor rejects for a boolean column.
    if (kind == FieldType::ftBoolean && condition.op == Op::NumberEqual) {
        const TruthText truth = readTruthText(QStringView(value));
        if (truth == TruthText::True || truth == TruthText::False) return {condition.column, truth == TruthText::True ? Op::IsTrue : Op::IsFalse, {}, {}};
    }
    switch (valueCount(condition.op)) {
    case 0:
        if (!value.trimmed().isEmpty())
            throw ZemError(QStringLiteral("\"%1\" takes no value, but \"%2\" follows it.").arg(operatorText(condition.op), value.trimmed()));
        break;
    case 2: {
        // The separator needs blanks on both sides and ignores case. The first match splits the
        // text, so "between 10 AND 20" gives "10" and "20".
        static const QRegularExpression kAnd(QStringLiteral("\\s+and\\s+"), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = kAnd.match(value);
        if (!match.hasMatch()) throw ZemError(QStringLiteral("\"between\" takes two values: between LOW and HIGH."));
        condition.value = unquoted(value.left(match.capturedStart()));
        condition.value2 = unquoted(value.mid(match.capturedEnd()));
        break;
    }
    default: condition.value = unquoted(value); break;
    }
    return condition;
}

// One condition resolved against the table: the field it reads, its number values, its text
// matcher and its regular expression's source.
struct RecordFilter::Test
{
    const Field *field = nullptr;
    Op op = Op::IsNull;
    bool integer = false; // the column holds whole numbers
    // The number compared by =, ≠, <, ≤, > and ≥, and the lower bound of between.
    double low = 0;
    // Used only by between, as its upper bound.
    double high = 0;
    // Built only for the operators textMode maps, holding the value and the case setting.
    std::optional<TextMatch> text;
    QString pattern; // a regular expression, compiled by each matcher
};

// The conditions' matching for one thread: regular expressions are not shared between them.
class RecordFilter::Matcher
{
public:
    // regexes_ runs parallel to tests; entries for operators other than Matches stay
    // default-constructed and unused. The tests are held by reference, so their vector must
    // outlive the matcher and stay unchanged.
    Matcher(const std::vector<Test> &tests, bool anyOf, bool matchCase) : tests_(tests), anyOf_(anyOf)
    {
        regexes_.resize(tests.size());
        for (std::size_t i = 0; i < tests.size(); ++i)
            if (tests[i].op == Op::Matches) regexes_[i] = compile(tests[i].pattern, matchCase);
    }

    // Used both by the constructor's check and by every matcher, so the check compiles with the
    // same options the matching uses.
    static QRegularExpression compile(const QString &pattern, bool matchCase)
    {
        QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
        if (!matchCase) options |= QRegularExpression::CaseInsensitiveOption;
        return QRegularExpression(pattern, options);
    }

    // All-of returns false at the first failing test, and any-of returns true at the first passing
    // one. When the loop finishes, all-of passes and any-of fails, unless there are no tests,
    // which passes in both modes.
    bool matches(std::uint32_t slot) const
    {
        for (std::size_t i = 0; i < tests_.size(); ++i)
            if (passes(i, slot) == anyOf_) return anyOf_;
        return !anyOf_ || tests_.empty();
    }

private:
    // Integer cells are widened to double, so one set of comparisons against low and high serves
    // both number kinds.
    double number(const Test &t, std::uint32_t slot) const
    {
        return t.integer ? static_cast<double>(t.field->integerAt(slot)) : t.field->floatAt(slot);
    }

    // The first switch handles the operators a null cell can pass; every other operator fails on
    // null before the second switch reads the cell.
    bool passes(std::size_t i, std::uint32_t slot) const
    {
        const Test &t = tests_[i];
        const bool null = t.field->isNullAt(slot);
        switch (t.op) {
        case Op::IsNull: return null;
        case Op::IsNotNull: return !null;
        // A null cell counts as empty, as does empty text.
        case Op::IsEmpty: return null || t.field->textViewAt(slot).empty();
        case Op::NotContains:
        // The negations pass on null: a null cell holds no value that could contain or equal the
        // text.
        case Op::NotEquals: return null || !t.text->matches(t.field->textViewAt(slot));
        case Op::NumberNotEqual: return null || number(t, slot) != t.low;
        case Op::IsNotTrue: return null || !t.field->booleanAt(slot);
        case Op::IsNotFalse: return null || t.field->booleanAt(slot);
        default: break;
        }
        if (null) return false;
        switch (t.op) {
        case Op::Contains:
        case Op::Equals:
        case Op::StartsWith:
        case Op::EndsWith: return t.text->matches(t.field->textViewAt(slot));
        // The cell's UTF-8 text is turned into a QString for the expression this matcher compiled
        // for test i.
        case Op::Matches: return regexes_[i].match(utf8::toQString(t.field->textViewAt(slot))).hasMatch();
        case Op::NumberEqual: return number(t, slot) == t.low;
        case Op::Less: return number(t, slot) < t.low;
        case Op::LessOrEqual: return number(t, slot) <= t.low;
        case Op::Greater: return number(t, slot) > t.low;
        case Op::GreaterOrEqual: return number(t, slot) >= t.low;
        case Op::Between: {
            const double v = number(t, slot);
            // Both bounds are inclusive, and the constructor has already put low at or below high.
            return v >= t.low && v <= t.high;
        }
        case Op::IsTrue: return t.field->booleanAt(slot);
        case Op::IsFalse: return !t.field->booleanAt(slot);
        default: return false;
        }
    }

    // Refers to RecordFilter::tests_.
    const std::vector<Test> &tests_;
    bool anyOf_;
    // One compiled expression per test, kept in each matcher, so threads never share one.
    std::vector<QRegularExpression> regexes_;
};

// Resolves the conditions in order and throws at the first one that is bad, so a filter is never
// built from only some of them.
RecordFilter::RecordFilter(const MemTable &table, FilterSpec spec) : spec_(std::move(spec))
{
    for (const FilterCondition &c : spec_.conditions) {
        Test t;
        t.field = table.FindField(c.column);
        if (!t.field) throw ZemError(QStringLiteral("The table has no column '%1'.").arg(c.column));
        const FieldType kind = t.field->DataType();
        const std::vector<Op> allowed = operatorsFor(kind);
        // For example, "contains" on a number column, or the NumberEqual that parsing leaves on a
        // boolean column for a value other than true or false.
        if (std::find(allowed.begin(), allowed.end(), c.op) == allowed.end())
            throw ZemError(QStringLiteral("\"%1\" does not apply to the %2 column '%3'.").arg(operatorText(c.op), kindName(kind), t.field->FieldName()));
        t.op = c.op;
        t.integer = kind == FieldType::ftInteger;
        if (const auto mode = textMode(c.op)) t.text.emplace(c.value, *mode, spec_.matchCase);
        if (c.op == Op::Matches) {
            // Compiled here only to report an error, with a 1-based position; each matcher
            // compiles t.pattern again.
            const QRegularExpression re = Matcher::compile(c.value, spec_.matchCase);
            if (!re.isValid())
                throw ZemError(QStringLiteral("\"%1\" is not a regular expression: %2 (at character %3).")
                                   .arg(c.value, re.errorString())
                                   .arg(re.patternErrorOffset() + 1));
            t.pattern = c.value;
        }
        // Only number columns with an operator that takes values read numbers, so "is null" on a
        // number column reads none. "between 20 and 10" is swapped to 10..20.
        if (isNumberKind(kind) && valueCount(c.op) > 0) {
            t.low = readNumber(c.value, t.field->FieldName());
            if (c.op == Op::Between) {
                t.high = readNumber(c.value2, t.field->FieldName());
                if (t.high < t.low) std::swap(t.low, t.high);
            }
        }
        tests_.push_back(std::move(t));
    }
    // Built after every test is pushed: the matcher refers to tests_, which must not grow or move
    // afterward.
    own_ = std::make_unique<Matcher>(tests_, spec_.anyOf, spec_.matchCase);
}

RecordFilter::~RecordFilter() = default;

// Each field appears once, in the order the conditions first name it.
std::vector<const Field *> RecordFilter::fields() const
{
    std::vector<const Field *> out;
    for (const Test &t : tests_)
        if (std::find(out.begin(), out.end(), t.field) == out.end()) out.push_back(t.field);
    return out;
}

// Uses the single matcher the filter owns, which is why only one thread at a time may call this.
bool RecordFilter::matches(std::uint32_t slot) const { return own_->matches(slot); }

std::vector<std::uint32_t> RecordFilter::select(const MemTable &table, const std::function<void(long long, long long)> &progress) const
{
    const std::vector<std::uint32_t> &order = table.recordOrder();
    if (order.empty()) return {};
    // Records are read by slot, the way their cells lie in memory, whatever the order: 1
    // marks a record, 2 one that passes. Slots of deleted records stay unmarked and unread.
    const std::uint32_t slotCount = *std::max_element(order.begin(), order.end()) + 1u;
    std::vector<std::uint8_t> state(slotCount, 0);
    for (const std::uint32_t slot : order) state[slot] = 1;
    // Chunks of 65536 slots, rounded up, so 100000 slots make two chunks.
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    constexpr std::size_t kChunksPerReport = 16; // about a million records between reports
    const std::size_t chunks = (slotCount + kChunk - 1) / kChunk;
    std::vector<std::size_t> passed(chunks, 0);
    // Progress is reported on this thread before each batch of 16 chunks and once at the end. A
    // throw from progress stops the work between batches.
    for (std::size_t first = 0; first < chunks; first += kChunksPerReport) {
        if (progress) progress(static_cast<long long>(first * kChunk), static_cast<long long>(slotCount));
        parallelForThrowing(std::min(kChunksPerReport, chunks - first), [&](std::size_t i) {
            const std::size_t chunk = first + i;
            // Each chunk task builds its own Matcher so no expression is shared. It writes only
            // its own range of state and its own entry of passed, so no lock is needed.
            const Matcher matcher(tests_, spec_.anyOf, spec_.matchCase);
            const std::size_t end = std::min<std::size_t>(slotCount, (chunk + 1) * kChunk);
            std::size_t count = 0;
            for (std::size_t s = chunk * kChunk; s < end; ++s) {
                if (state[s] == 0 || !matcher.matches(static_cast<std::uint32_t>(s))) continue;
                state[s] = 2;
                ++count;
            }
            passed[chunk] = count;
        });
    }
    if (progress) progress(slotCount, slotCount);
    std::size_t total = 0;
    for (const std::size_t n : passed) total += n;
    std::vector<std::uint32_t> chosen;
    // passed counts exactly the slots marked 2, so the reservation matches the final size.
    chosen.reserve(total); // exactly what the view keeps: four bytes a shown record
    // Walking order rather than the slots keeps the table's active order in the result.
    for (const std::uint32_t slot : order)
        if (state[slot] == 2) chosen.push_back(slot);
    return chosen;
}

} // namespace zem
