/*
 * Copies a fixed list of names, reorders the copy and deals from it in sequence. Init turns a
 * clock reading into the seed for Shuffle, which works on the member list; GetRandomName then
 * draws nothing at random but reads the list through a cursor, and Shuffle leaves that cursor
 * where it stands.
 */
#include "kit/gameplay/ranking/RandomAINameManager.h"

#include <chrono>
#include <utility>

void RandomAINameManager::Init() {
    // Only a difference between runs matters here; the clock's unit and starting point depend on
    // the platform.
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    Shuffle(static_cast<uint64_t>(ticks));
}

std::string RandomAINameManager::GetRandomName() {
    if (m_nameList.empty()) return {};
    // The empty check above also keeps the modulo below from dividing by zero.
    if (m_currentIndex < 0 || m_currentIndex >= static_cast<int>(m_nameList.size())) m_currentIndex = 0;
    std::string name = m_nameList[static_cast<size_t>(m_currentIndex)];
    // With 253 names, index 252 is followed by 253 % 253 = 0.
    m_currentIndex = (m_currentIndex + 1) % static_cast<int>(m_nameList.size());
    return name;
}

void RandomAINameManager::Shuffle(uint64_t seed) {
    // SplitMix64: small, well mixed even from nearby seeds (successive tick counts).
    uint64_t state = seed;
    auto next = [&state] {
        // Unsigned sums wrap by definition, and the odd step visits all 2^64 states before one
        // repeats.
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    // The test comes before the decrement, so i runs from size - 1 to 1 and a list of no or one
    // name is left alone. For A, B, C, drawing j = 0 at i = 2 gives C, B, A; at i = 1 only j = 0
    // is possible, giving B, C, A.
    for (size_t i = m_nameList.size(); i-- > 1;) {
        const size_t j = static_cast<size_t>(next() % i); // 0 .. i - 1: every name moves
        std::swap(m_nameList[i], m_nameList[j]);
    }
}

// Built on the first call and constant afterwards; m_nameList holds a copy, so shuffling never
// alters this order.
const std::vector<std::string>& RandomAINameManager::BuiltInNames() {
    // English boys' names, Chinese, Japanese and Korean names, nicknames; then the same groups
    // of girls' names.
    // clang-format off
    static const std::vector<std::string> names = {
        "Aiden", "Alex", "Alexander", "Andrew", "Anthony", "Austin", "Ben", "Blake", "Brandon", "Caleb",
        "Cameron", "Carter", "Chris", "Cole", "Connor", "Daniel", "David", "Dylan", "Eli", "Ethan", "Evan",
        "Gabe", "Gavin", "Henry", "Hunter", "Isaac", "Jack", "Jacob", "Jake", "James", "Jason", "Jayden", "Joe",
        "John", "Jordan", "Josh", "Julian", "Justin", "Kevin", "Kyle", "Leo", "Liam", "Logan", "Lucas", "Luke",
        "Mason", "Matt", "Max", "Mike", "Nathan", "Nick", "Noah", "Oscar", "Owen", "Ryan", "Sam", "Sean", "Tom",
        "Tyler", "Wyatt", "Will", "Zach",
        "张伟", "王伟", "李伟", "刘伟", "李强", "王磊", "张磊", "李军", "王勇", "张勇", "刘洋", "王杰", "李杰", "张涛", "王涛", "李明", "刘斌",
        "陈刚", "杨超", "王浩",
        "はると", "りく", "ゆうと", "そうた", "ゆうま", "いつき", "たくみ", "はやと", "れん", "こうき", "だいち",
        "민준", "지훈", "서준", "도윤", "예준", "시우", "주원", "하준", "지호", "현우",
        "Baller", "Bird", "Blade", "Boss", "Bullet", "Champ", "Cobra", "Dash", "Diesel", "Falcon", "Flash",
        "Ghost", "Hammer", "Hawk", "Jet", "Maverick", "Nitro", "Rocket", "Shadow", "Smash", "Tank", "Thunder",
        "Viper", "Wiz",
        "Abigail", "Addison", "Alexis", "Alice", "Amelia", "Anna", "Aria", "Ava", "Bella", "Brooke", "Chloe",
        "Claire", "Daisy", "Ella", "Emily", "Emma", "Eva", "Faith", "Grace", "Hailey", "Hannah", "Harper",
        "Isabel", "Ivy", "Jade", "Jasmine", "Julia", "Kate", "Kayla", "Layla", "Leah", "Lily", "Lucy", "Luna",
        "Maya", "Megan", "Mia", "Molly", "Naomi", "Nora", "Olivia", "Paige", "Piper", "Quinn", "Rachel", "Riley",
        "Rose", "Ruby", "Sadie", "Sarah", "Sofia", "Stella", "Sydney", "Taylor", "Tessa", "Victoria", "Violet",
        "Willow", "Zara", "Zoey", "Zoe",
        "王芳", "王秀英", "李秀英", "张秀英", "王秀兰", "李娜", "张敏", "王静", "李静", "刘芳", "张丽", "王丽", "李敏", "陈静", "杨艳", "王艳", "李霞",
        "张燕", "刘娟", "黄婷",
        "はな", "ひまり", "ゆい", "あおい", "めい", "さくら", "ひなた", "りん", "ゆな", "みお", "こはる",
        "서연", "민서", "지우", "서윤", "하은", "지민", "수아", "윤서", "채원", "지아",
        "Blaze", "Blueberry", "Bubbles", "Candy", "Cherry", "Comet", "Cookie", "Dazzle", "Diva", "Fairy",
        "Flame", "Honey", "Jewel", "Kitty", "Lightning", "Peaches", "Pixie", "Roxy", "Skye", "Sparkle", "Star",
        "Sunny", "Twister", "Venus",
    };
    // clang-format on
    return names;
}
