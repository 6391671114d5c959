// The city and area-code lists: what each object lists, in which order, and
// the list text `view` of a city, by the two naming rules (the code lists
// name a domestic code in Chinese first and any other code in English only;
// the list-box sources name every code in Chinese first).
#include "support/businessfixture.h"

#include "runtime/dw/datastore.h"

namespace {

// Tests insert their cities with addCity and commit them before any list is retrieved. Each list
// is read through a DataStore on tr(), so no window is needed.
class CityLists : public testsupport::BusinessTest {
protected:
    // A null pointer stands for a database NULL and "" for an empty text; the naming rules treat
    // the two differently, so a case must choose the right one.
    struct City {
        const char* code;
        const char* airportCh;
        const char* airportEn;
        const char* cityEn;
        const char* cityCh;
        const char* id;
        const char* often;
    };

    void addCity(const City& c)
    {
        // Keeps the difference between null and empty on the way into the statement, where each
        // value is bound to its own question mark.
        const auto text = [](const char* s) { return s ? rt::Value(QString::fromUtf8(s)) : rt::Value(); };
        exec(QStringLiteral("INSERT INTO city_code3 (ct_code3, airport_nm_ch, airport_nm_en, ct_nm_en, ct_nm_ch, ct_i_d, "
                            "if_often) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {text(c.code), text(c.airportCh), text(c.airportEn), text(c.cityEn), text(c.cityCh), text(c.id),
              text(c.often)});
    }

    // The rows of a list object as "<column>" values, in list order.
    QStringList listed(const QString& object, const QString& column)
    {
        rt::dw::DataStore ds;
        EXPECT_EQ(ds.setDataObject(object), 1) << qPrintable(object);
        ds.setTransObject(&tr());
        // A negative result means the retrieve failed. The check doesn't stop the helper, so the
        // caller then compares whatever rows there are, usually none, and fails too.
        EXPECT_GE(ds.retrieve(), 0) << qPrintable(object) << qPrintable(ds.lastError());
        QStringList out;
        for (long r = 1; r <= ds.rowCount(); ++r)
            out << ds.getItemString(r, column);
        return out;
    }
};

TEST_F(CityLists, ViewNamesACityByEitherRule)
{
    struct Case {
        City city;
        const char* ruleA;   // dddw_ct_code3
        const char* ruleB;   // dw_for_ddlb_city_all
    };
    // For a domestic code both rules take the first name that isn't null: airport Chinese, city
    // Chinese, airport English, city English. CAN thus gets 广州 before Baiyun, and CTU gets
    // Shuangliu before Chengdu. An id of "I", "X" or null makes the first rule skip the Chinese
    // names, so NRT, with no English name, is left as the bare code. In EMP the empty airport name
    // isn't null, so it wins and leaves "EMP-".
    const Case cases[] = {
        {{"PEK", "首都机场", "Capital", "Beijing", "北京", "D", "Y"}, "PEK-首都机场", "PEK-首都机场"},
        {{"CAN", nullptr, "Baiyun", nullptr, "广州", "D", "Y"}, "CAN-广州", "CAN-广州"},
        {{"SHA", nullptr, nullptr, "Shanghai", nullptr, "D", "Y"}, "SHA-Shanghai", "SHA-Shanghai"},
        {{"CTU", nullptr, "Shuangliu", "Chengdu", nullptr, "D", "Y"}, "CTU-Shuangliu", "CTU-Shuangliu"},
        {{"NRT", "成田", nullptr, nullptr, "东京", "I", "Y"}, "NRT", "NRT-成田"},
        {{"LHR", "希思罗", nullptr, "London", "伦敦", "I", "Y"}, "LHR-London", "LHR-希思罗"},
        {{"XNU", "无别", "NoKind", "Nowhere", "无", nullptr, "Y"}, "XNU-NoKind", "XNU-无别"},
        {{"XOT", "其它", nullptr, "Other", nullptr, "X", "Y"}, "XOT-Other", "XOT-其它"},
        {{"ZZZ", nullptr, nullptr, nullptr, nullptr, "D", "Y"}, "ZZZ", "ZZZ"},
        {{"EMP", "", "Empty", nullptr, "空", "D", "Y"}, "EMP-", "EMP-"},
    };
    for (const Case& c : cases)
        addCity(c.city);
    ASSERT_COMMITS(tr());

    rt::dw::DataStore a;
    ASSERT_EQ(a.setDataObject(QStringLiteral("dddw_ct_code3")), 1);
    a.setTransObject(&tr());
    // Every case is marked "Y", because the second list holds frequent cities only and would
    // otherwise return fewer rows than there are cases.
    ASSERT_EQ(a.retrieve(), long(std::size(cases)));
    rt::dw::DataStore b;
    ASSERT_EQ(b.setDataObject(QStringLiteral("dw_for_ddlb_city_all")), 1);
    b.setTransObject(&tr());
    ASSERT_EQ(b.retrieve(), long(std::size(cases)));
    for (const Case& c : cases) {
        const QString code = QString::fromLatin1(c.city.code);
        // Rows count from 1, so 0 means not found. The rows are searched by code because this test
        // doesn't rely on the order of either list.
        long ra = 0, rb = 0;
        for (long r = 1; r <= a.rowCount(); ++r)
            if (a.getItemString(r, QStringLiteral("ct_code3")) == code)
                ra = r;
        for (long r = 1; r <= b.rowCount(); ++r)
            if (b.getItemString(r, QStringLiteral("ct_code3")) == code)
                rb = r;
        // Stops before the name is read from row 0, and shows the code that is missing from a
        // list.
        ASSERT_TRUE(ra && rb) << c.city.code;
        EXPECT_EQ(a.getItemString(ra, QStringLiteral("view")), QString::fromUtf8(c.ruleA)) << c.city.code;
        EXPECT_EQ(b.getItemString(rb, QStringLiteral("view")), QString::fromUtf8(c.ruleB)) << c.city.code;
    }
}

TEST_F(CityLists, EachListHoldsItsCitiesInItsOrder)
{
    // Inserted out of code order; area codes out of code order too.
    addCity({"SZX", nullptr, nullptr, "Shenzhen", "深圳", "D", "Y"});
    addCity({"HKG", nullptr, nullptr, "Hong Kong", "香港", "I", "Y"});
    addCity({"KWL", nullptr, nullptr, "Guilin", "桂林", "D", "N"});
    // A null mark, next to the "N" of KWL, so the frequent lists are tested against both ways of
    // not being frequent.
    addCity({"DLC", nullptr, nullptr, "Dalian", "大连", "D", nullptr});
    addCity({"BKK", nullptr, nullptr, "Bangkok", "曼谷", "I", "N"});
    addCity({"CAN", nullptr, nullptr, "Guangzhou", "广州", "D", "Y"});
    // FOSHAN has no three-letter code and CAN belongs to two cities, so a list that joined or
    // grouped by that code would lose rows.
    exec(QStringLiteral("INSERT INTO city_phone (city_code, city_nm_ch, city_nm_en, city_area_code, ct_code3) VALUES "
                        "('SHENZHEN', '深圳', 'Shenzhen', '0755', 'SZX'), ('GUANGZHOU', '广州', 'Guangzhou', '020', 'CAN'), "
                        "('FOSHAN', '佛山', 'Foshan', '0757', NULL), ('PANYU', '番禺', 'Panyu', '020', 'CAN')"));
    ASSERT_COMMITS(tr());

    // Used for the lists whose order isn't tested here; a list compared without it must come back
    // in exactly the order given.
    const auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    EXPECT_EQ(sorted(listed(QStringLiteral("dw_city_code3"), QStringLiteral("ct_code3"))),
              (QStringList{"BKK", "CAN", "DLC", "HKG", "KWL", "SZX"}));
    EXPECT_EQ(sorted(listed(QStringLiteral("dddw_ct_code3"), QStringLiteral("ct_code3"))),
              (QStringList{"BKK", "CAN", "DLC", "HKG", "KWL", "SZX"}));
    // Only frequent cities: "N" and null are left out.
    EXPECT_EQ(sorted(listed(QStringLiteral("dddw_ct_code3_often"), QStringLiteral("ct_code3"))),
              (QStringList{"CAN", "HKG", "SZX"}));
    // KWL and DLC are left out for their marks and BKK for its "N", while HKG stays: this list
    // goes by frequency and not by domestic or foreign.
    EXPECT_EQ(listed(QStringLiteral("dw_for_ddlb_city_all"), QStringLiteral("ct_code3")),
              (QStringList{"CAN", "HKG", "SZX"}));
    // The opposite choice: only "D" counts, so DLC and KWL come in whatever their mark, and HKG is
    // out although it is frequent.
    EXPECT_EQ(listed(QStringLiteral("dw_for_ddlb_city_d"), QStringLiteral("ct_code3")),
              (QStringList{"CAN", "DLC", "KWL", "SZX"}));

    // Area codes in order; two cities share one.
    const QStringList areas = listed(QStringLiteral("dw_city_phone"), QStringLiteral("city_area_code"));
    // Inserted as 0755, 020, 0757, 020, so the expected order can only come from sorting by area
    // code.
    EXPECT_EQ(areas, (QStringList{"020", "020", "0755", "0757"}));
    EXPECT_EQ(sorted(listed(QStringLiteral("dddw_city_phone"), QStringLiteral("city_code"))),
              (QStringList{"FOSHAN", "GUANGZHOU", "PANYU", "SHENZHEN"}));
}

}  // namespace
