// Writes the sample table of ../shared/bench/gen_table.py, byte for byte the same for the
// same seed, at the speed of the disk rather than of an interpreter:
//
//   gen_table --rows N --out PREFIX [--seed S] [--forms zem,csv,json]
//
// The script's generator is Python's Mersenne Twister, seeded and drawn exactly as its
// random module does, so both programs make the same records and a small table from each
// can be compared with cmp. Each form is written by its own thread from whole blocks of
// records, so generating never waits for a disk that is busy with another file.

#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Python's random.Random: MT19937 seeded by init_by_array with the seed's 32-bit words.
class PyRandom
{
public:
    explicit PyRandom(std::uint64_t seed)
    {
        std::vector<std::uint32_t> key;
        do {
            key.push_back(static_cast<std::uint32_t>(seed));
            seed >>= 32;
        } while (seed != 0);
        initByArray(key);
    }

    std::uint32_t next32()
    {
        if (index_ >= kN) twist();
        std::uint32_t y = mt_[index_++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        y ^= y >> 18;
        return y;
    }

    double random()
    {
        const std::uint32_t a = next32() >> 5;
        const std::uint32_t b = next32() >> 6;
        return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
    }

    // _randbelow: k bits at a time, drawn again while out of range.
    std::uint32_t below(std::uint32_t n)
    {
        const int k = 32 - __builtin_clz(n);
        std::uint32_t r = next32() >> (32 - k);
        while (r >= n) r = next32() >> (32 - k);
        return r;
    }
    std::uint32_t randint(std::uint32_t a, std::uint32_t b) { return a + below(b - a + 1); }
    double uniform(double a, double b) { return a + (b - a) * random(); }

private:
    static constexpr int kN = 624;
    static constexpr int kM = 397;

    void initGenrand(std::uint32_t s)
    {
        mt_[0] = s;
        for (int i = 1; i < kN; ++i) mt_[i] = 1812433253u * (mt_[i - 1] ^ (mt_[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
        index_ = kN;
    }

    void initByArray(const std::vector<std::uint32_t> &key)
    {
        initGenrand(19650218u);
        int i = 1;
        std::size_t j = 0;
        for (std::size_t k = std::max<std::size_t>(kN, key.size()); k; --k) {
            mt_[i] = (mt_[i] ^ ((mt_[i - 1] ^ (mt_[i - 1] >> 30)) * 1664525u)) + key[j] + static_cast<std::uint32_t>(j);
            ++i;
            ++j;
            if (i >= kN) { mt_[0] = mt_[kN - 1]; i = 1; }
            if (j >= key.size()) j = 0;
        }
        for (int k = kN - 1; k; --k) {
            mt_[i] = (mt_[i] ^ ((mt_[i - 1] ^ (mt_[i - 1] >> 30)) * 1566083941u)) - static_cast<std::uint32_t>(i);
            ++i;
            if (i >= kN) { mt_[0] = mt_[kN - 1]; i = 1; }
        }
        mt_[0] = 0x80000000u;
    }

    void twist()
    {
        const auto step = [&](int i, int next, int far) {
            const std::uint32_t y = (mt_[i] & 0x80000000u) | (mt_[next] & 0x7fffffffu);
            mt_[i] = mt_[far] ^ (y >> 1) ^ ((0u - (y & 1u)) & 0x9908b0dfu);
        };
        int i = 0;
        for (; i < kN - kM; ++i) step(i, i + 1, i + kM);
        for (; i < kN - 1; ++i) step(i, i + 1, i + kM - kN);
        step(kN - 1, 0, kM - 1);
        index_ = 0;
    }

    std::uint32_t mt_[kN] = {};
    int index_ = kN;
};

constexpr const char *kColumns[] = {"Id", "Name", "City", "Notes", "Price", "Quantity", "Active", "Code"};
constexpr std::string_view kWords[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta",
                                       "iota", "kappa", "lambda", "Müller", "Straße", "café", "naïve",
                                       "Ærø", "Łódź", "東京", "Ελλάδα"};
constexpr std::string_view kCities[] = {"Berlin", "Hamburg", "München", "Köln", "Zürich",
                                        "Wien", "Graz", "Basel", "Lyon", "Kraków"};
constexpr std::string_view kCodeChars = "ABCDEFGHJKLMNPQRSTUVWXYZ0123456789";
// The one note with a line break, quotes and a backslash, as each form writes it.
constexpr std::string_view kOddNoteZem = R"("line one\nline \"two\"; with \\ backslash")";
constexpr std::string_view kOddNoteCsv = "\"line one\x0bline \"\"two\"\"; with \\ backslash\"";
constexpr std::uint32_t kWordCount = sizeof kWords / sizeof kWords[0];
constexpr std::uint32_t kCityCount = sizeof kCities / sizeof kCities[0];

// One record's cells as the forms need them: each cell's text for the table file (quoted
// and escaped) and for CSV, or null.
struct Record
{
    std::string zem[8];
    std::string csv[8];
    bool null[8] = {};
};

// The table file's number form: integers without a point, others the shortest text that
// reads back, as Python's repr gives it for the values made here.
void numberText(std::string &out, double x)
{
    char buf[64];
    std::to_chars_result r;
    if (x == static_cast<double>(static_cast<long long>(x)) && x < 1e15 && x > -1e15)
        r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(x));
    else
        r = std::to_chars(buf, buf + sizeof buf, x, std::fabs(x) >= 1e-4 && std::fabs(x) < 1e16 ? std::chars_format::fixed : std::chars_format::scientific);
    out.assign(buf, r.ptr);
    // Python writes 1e+16 as 1e+16; the table file as 1E16.
    if (const auto e = out.find('e'); e != std::string::npos) {
        out[e] = 'E';
        if (e + 1 < out.size() && out[e + 1] == '+') out.erase(e + 1, 1);
    }
}

// Python's round(x, 2): the exact value correctly rounded to two decimals, read back.
double round2(double x)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 2);
    double value = 0;
    std::from_chars(buf, r.ptr, value);
    return value;
}

void joinWords(PyRandom &rnd, std::string &out, std::uint32_t count)
{
    out.clear();
    for (std::uint32_t w = 0; w < count; ++w) {
        if (w) out.push_back(' ');
        out.append(kWords[rnd.below(kWordCount)]);
    }
}

void quoted(std::string &zem, const std::string &text)
{
    zem.assign(1, '"');
    zem.append(text);
    zem.push_back('"');
}

// Draws one record in the script's order of draws.
void makeRecord(PyRandom &rnd, std::uint64_t i, Record &rec)
{
    std::string text;
    for (int c = 0; c < 8; ++c) {
        rec.null[c] = c != 0 && rnd.random() < 0.05;
        if (rec.null[c]) continue;
        std::string &zem = rec.zem[c];
        std::string &csv = rec.csv[c];
        switch (c) {
        case 0: numberText(zem, static_cast<double>(i + 1)); csv = zem; break;
        case 1: joinWords(rnd, text, rnd.randint(1, 3)); quoted(zem, text); csv = text; break;
        case 2: text = kCities[rnd.below(kCityCount)]; quoted(zem, text); csv = text; break;
        case 3: {
            const double k = rnd.random();
            if (k < 0.1) { zem = "\"\""; csv.clear(); }
            else if (k < 0.15) { zem = kOddNoteZem; csv = kOddNoteCsv; }
            else { joinWords(rnd, text, rnd.randint(2, 8)); quoted(zem, text); csv = text; }
            break;
        }
        case 4: numberText(zem, round2(rnd.uniform(-1000, 100000))); csv = zem; break;
        case 5: numberText(zem, static_cast<double>(rnd.randint(0, 5000))); csv = zem; break;
        case 6: {
            const bool truth = rnd.random() < 0.5;
            zem = truth ? "true" : "false";
            csv = truth ? "Wahr" : "Falsch";
            break;
        }
        default:
            text.clear();
            for (int k = 0; k < 10; ++k) text.push_back(kCodeChars[rnd.below(static_cast<std::uint32_t>(kCodeChars.size()))]);
            quoted(zem, text);
            csv = text;
            break;
        }
    }
}

// A file written by its own thread from blocks handed over in order; at most a few blocks
// wait, so memory stays bounded however far generating runs ahead.
class BlockFile
{
public:
    explicit BlockFile(const std::string &path) : file_(std::fopen(path.c_str(), "wb")), path_(path)
    {
        if (!file_) fail();
        thread_ = std::thread([this] { run(); });
    }
    ~BlockFile() { close(); }

    void put(std::string block)
    {
        std::unique_lock lock(mutex_);
        roomy_.wait(lock, [&] { return queue_.size() < kQueued; });
        queue_.push_back(std::move(block));
        ready_.notify_one();
    }

    void close()
    {
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ready_.notify_one();
        thread_.join();
        if (std::fclose(file_) != 0) fail();
    }

private:
    static constexpr std::size_t kQueued = 4;

    [[noreturn]] void fail()
    {
        std::perror(path_.c_str());
        std::exit(1);
    }

    void run()
    {
        for (;;) {
            std::string block;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [&] { return done_ || !queue_.empty(); });
                if (queue_.empty()) return;
                block = std::move(queue_.front());
                queue_.pop_front();
            }
            roomy_.notify_one();
            if (std::fwrite(block.data(), 1, block.size(), file_) != block.size()) fail();
        }
    }

    std::FILE *file_;
    std::string path_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable ready_, roomy_;
    std::deque<std::string> queue_;
    bool done_ = false;
};

[[noreturn]] void usage()
{
    std::fputs("usage: gen_table --rows N --out PREFIX [--seed S] [--forms zem,csv,json]\n", stderr);
    std::exit(2);
}

} // namespace

int main(int argc, char **argv)
{
    std::uint64_t rows = 0;
    bool haveRows = false;
    std::uint64_t seed = 645;
    std::string out;
    std::string forms = "zem,csv,json";
    for (int a = 1; a < argc; ++a) {
        const std::string_view arg = argv[a];
        if (a + 1 >= argc) usage();
        const char *value = argv[++a];
        if (arg == "--rows") { rows = std::strtoull(value, nullptr, 10); haveRows = true; }
        else if (arg == "--seed") seed = std::strtoull(value, nullptr, 10);
        else if (arg == "--out") out = value;
        else if (arg == "--forms") forms = value;
        else usage();
    }
    if (!haveRows || out.empty()) usage();
    const auto wants = [&](std::string_view form) { return forms.find(form) != std::string::npos; };
    std::unique_ptr<BlockFile> zemFile, csvFile, jsonFile;
    std::string zem, csv, json;
    if (wants("zem")) {
        zemFile = std::make_unique<BlockFile>(out + ".zem");
        zem = "\xEF\xBB\xBF/* Zemlar Table Format 1.0 */\r\nzemTables[zemTables.length] = new Array(\r\n";
        for (const char *name : kColumns) zem.append("\"").append(name).append("\",");
        zem.append("\r\n");
    }
    if (wants("csv")) {
        csvFile = std::make_unique<BlockFile>(out + ".csv");
        csv = "\xEF\xBB\xBF";
        for (int c = 0; c < 8; ++c) csv.append(c ? ";" : "").append(kColumns[c]);
        csv.append("\r\n");
    }
    if (wants("json")) {
        jsonFile = std::make_unique<BlockFile>(out + ".json");
        json = "[";
        for (int c = 0; c < 8; ++c) json.append(c ? ",\"" : "\"").append(kColumns[c]).append("\"");
    }

    constexpr std::size_t kBlock = std::size_t{8} << 20;
    const auto handOver = [](std::unique_ptr<BlockFile> &file, std::string &block, bool always) {
        if (!file || (!always && block.size() < kBlock)) return;
        file->put(std::move(block));
        block = std::string();
        block.reserve(kBlock + 4096);
    };
    PyRandom rnd(seed);
    Record rec;
    for (std::uint64_t i = 0; i < rows; ++i) {
        makeRecord(rnd, i, rec);
        if (zemFile) {
            for (int c = 0; c < 8; ++c) zem.append(rec.null[c] ? std::string_view("null") : std::string_view(rec.zem[c])).push_back(',');
            zem.append("\r\n");
            handOver(zemFile, zem, false);
        }
        if (csvFile) {
            for (int c = 0; c < 8; ++c) {
                if (c) csv.push_back(';');
                if (!rec.null[c]) csv.append(rec.csv[c]);
            }
            csv.append("\r\n");
            handOver(csvFile, csv, false);
        }
        if (jsonFile) {
            for (int c = 0; c < 8; ++c) json.append(",").append(rec.null[c] ? std::string_view("null") : std::string_view(rec.zem[c]));
            handOver(jsonFile, json, false);
        }
    }
    if (zemFile) { zem.append("8);\r\n"); handOver(zemFile, zem, true); zemFile->close(); }
    if (csvFile) { handOver(csvFile, csv, true); csvFile->close(); }
    if (jsonFile) { json.append(",8]\n"); handOver(jsonFile, json, true); jsonFile->close(); }
    return 0;
}
