/*
 * Checks the SOAP contract that registerUnits sets up for the report service: one interface with
 * ten operations, their parameter and result types and flags, and six remotable classes. It also
 * checks how DocLiteralWriter writes objects, requests and responses. parse reduces written XML to
 * the root element and its direct children, so tests compare names, namespaces, text and xsi:nil.
 * CountedDateTime records which date-time objects are destroyed, to check that the generated
 * classes free what they hold. init turns every warning into a failure, so an unreadable document
 * reported by parse fails the test.
 */
#include <functional>

#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>
#include <QXmlStreamReader>

#include "app/startup.h"
#include "platform/soap/DocLiteralWriter.h"
#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/RemotableTypeRegistry.h"
#include "reportws/ZubWebReportService.h"

using namespace ZubWebReportService;

namespace
{
    // A date-time that records its own release, to see which objects a holder frees.
    class CountedDateTime : public XsDateTime
    {
    public:
        // Construction counts up and destruction counts down, so liveCount is the number of
        // instances still alive.
        explicit CountedDateTime(const QString &tag)
            : m_tag(tag)
        {
            ++liveCount;
        }
        ~CountedDateTime() override
        {
            --liveCount;
            // Destroyed objects are logged by tag in destruction order, so tests can check which
            // member was released and when.
            released.append(m_tag);
        }

        // Static and shared by all instances; init resets both before every test.
        static inline int liveCount = 0;
        static inline QStringList released;

    private:
        QString m_tag;
    };

    struct XmlElement
    {
        QString nameSpace;
        QString name;
        QString text;
        // True only when the element carries xsi:nil="true".
        bool nil = false;
    };

    // The root element and its direct children, in document order.
    struct XmlDocument
    {
        XmlElement root;
        QList<XmlElement> children;
    };

    // Reads the namespace, local name and nil flag at the reader's current start element; the text
    // is left empty for the caller to fill.
    XmlElement elementAt(const QXmlStreamReader &reader)
    {
        const QString xsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
        return {reader.namespaceUri().toString(), reader.name().toString(), {},
                reader.attributes().value(xsi, QStringLiteral("nil")) == QLatin1String("true")};
    }

    // Reads the root element, then each direct child in turn.
    XmlDocument parse(const QByteArray &xml)
    {
        XmlDocument doc;
        QXmlStreamReader reader(xml);
        if (reader.readNextStartElement()) {
            doc.root = elementAt(reader);
            while (reader.readNextStartElement()) {
                XmlElement child = elementAt(reader);
                // IncludeChildElements consumes a child's whole subtree and returns its
                // concatenated text, so nested elements never show up as extra siblings; reading
                // stops when the root closes.
                child.text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                doc.children.append(child);
            }
        }
        // Any parse error is logged as a warning, and init makes every warning fail the test.
        if (reader.hasError())
            qWarning() << reader.errorString() << xml;
        return doc;
    }

    QStringList childNames(const XmlDocument &doc)
    {
        QStringList names;
        for (const XmlElement &child : doc.children)
            names.append(child.name);
        return names;
    }

    using ObjectFactory = std::function<std::unique_ptr<Remotable>()>;

    // A data row carries a recipe rather than an object, so each run builds a new one and applies
    // the optional assignment.
    template <typename T>
    ObjectFactory make(std::function<void(T &)> assign = {})
    {
        return [assign]() {
            auto object = std::make_unique<T>();
            if (assign)
                assign(*object);
            return std::unique_ptr<Remotable>(std::move(object));
        };
    }

    // Each parameter becomes "name:type", e.g. "pWhere:string".
    QStringList paramTexts(const QList<ParamInfo> &params)
    {
        QStringList texts;
        for (const ParamInfo &param : params)
            texts.append(param.name + QLatin1Char(':') + param.typeName);
        return texts;
    }
}

// Registers the factory type so QTest can hold it in a data column.
Q_DECLARE_METATYPE(ObjectFactory)

class ZubWebReportServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Romanian uses a comma as its decimal separator, so the "4.9745" row shows that numbers
        // are written independently of the default locale.
        QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
        // Registration happens once for the whole run; registeringAgainKeepsOneEntry checks what a
        // second call does.
        registerUnits();
    }

    // A document the parser cannot read warns; that must fail the test.
    void init()
    {
        // Matches every message text, so any warning at all fails the current test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        CountedDateTime::liveCount = 0;
        CountedDateTime::released.clear();
    }

    void interfaceRegistered()
    {
        // Returns null when nothing is registered under the name, which the QVERIFY below turns
        // into a failure.
        const InterfaceInfo *contract = InvokeRegistry::instance().findInterface(QStringLiteral("ZubWebReport"));
        QVERIFY(contract);
        QCOMPARE(contract->guid, QUuid(QStringLiteral("{E1E647A0-804B-3C4B-EBFA-2963E28D9E0D}")));
        QCOMPARE(contract->nameSpace, ZubWebReportService::nameSpace);
        QVERIFY(!contract->nameSpace.isEmpty());
        QCOMPARE(contract->wsdlEncoding, QStringLiteral("UTF-8"));
        QVERIFY(contract->documentation.isEmpty());
        QVERIFY(contract->externalName.isEmpty());
        QVERIFY(contract->defaultSoapAction.isEmpty());
        // Document style is the only option set.
        QCOMPARE(contract->options, InvokeOptions(InvokeOption::DocumentStyle));

        QStringList names;
        for (const MethodInfo &method : contract->methods)
            names.append(method.name);
        // Operations are listed in registration order.
        QCOMPARE(names, (QStringList {"printConfInstPlata", "printDoc", "printDocFaraTip",
                                      "printFoaieParcurs", "printRaportUnParam", "printRaportDoiParam",
                                      "printRaportDataList", "printRaportDataListOLD",
                                      "printSalRaportFaraParam", "version"}));
    }

    void operationRegistered_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("resultType");
        QTest::addColumn<bool>("nillable");
        // Every operation except version takes the access object first, under the parameter name
        // accessPoint.
        const QString access = QStringLiteral("accessPoint:accessClass");
        const QString bytes = QStringLiteral("base64Binary");
        QTest::newRow("printConfInstPlata") << "printConfInstPlata"
            << QStringList {access, "paramsCall:parametersClassListaDocCuData"} << bytes << true;
        QTest::newRow("printDoc") << "printDoc" << QStringList {access, "paramsCall:parametersClass"} << bytes << true;
        for (const char *name : {"printDocFaraTip", "printFoaieParcurs", "printRaportUnParam"})
            QTest::newRow(name) << name << QStringList {access, "parametersClass:parametersClass"} << bytes << true;
        QTest::newRow("printRaportDoiParam") << "printRaportDoiParam"
            << QStringList {access, "pTitluRaport:string", "pWhere:string"} << bytes << true;
        for (const char *name : {"printRaportDataList", "printRaportDataListOLD"})
            QTest::newRow(name) << name << QStringList {access, "paramDataList:paramDataList"} << bytes << true;
        QTest::newRow("printSalRaportFaraParam") << "printSalRaportFaraParam" << QStringList {access} << bytes << true;
        // version alone has no parameters and returns a string that cannot be nil.
        QTest::newRow("version") << "version" << QStringList {} << "string" << false;
    }

    void operationRegistered()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, params);
        QFETCH(QString, resultType);
        QFETCH(bool, nillable);
        const MethodInfo *method = InvokeRegistry::instance().findInterface(QStringLiteral("ZubWebReport"))->findMethod(operation);
        QVERIFY(method);
        QVERIFY(method->externalName.isEmpty());
        QCOMPARE(method->returnName, QStringLiteral("return"));
        // Results returning bytes are nillable. The method's result flags add Optional, which the
        // result element's own flags below do not carry.
        const XmlFlags nillableFlag = nillable ? XmlFlags(XmlFlag::Nillable) : XmlFlags();
        QCOMPARE(method->resultFlags, XmlFlag::Optional | XmlFlag::Unqualified | nillableFlag);
        QCOMPARE(paramTexts(method->params), params);
        for (const ParamInfo &param : method->params)
            QCOMPARE(param.flags, XmlFlags(XmlFlag::Unqualified));
        QCOMPARE(method->result.name, QStringLiteral("return"));
        QCOMPARE(method->result.typeName, resultType);
        QCOMPARE(method->result.flags, XmlFlag::Unqualified | nillableFlag);
    }

    void classesRegistered()
    {
        const RemotableTypeRegistry &types = RemotableTypeRegistry::instance();
        const QStringList classes {"parametersClass", "accessClass", "parametersClassListaDocCuData",
                                   "paramDataList", "Exception2", "Exception"};
        for (const QString &name : classes) {
            const RemotableTypeInfo *info = types.findClass(name);
            QVERIFY2(info, qPrintable(name));
            QCOMPARE(info->nameSpace, ZubWebReportService::nameSpace);
            // Only Exception is flagged isFault, although Exception2 is written under the same XML
            // name.
            QCOMPARE(info->isFault, name == QLatin1String("Exception"));
        }
        // Two classes share the XML name "Exception", so an XML name does not identify a single
        // class.
        QCOMPARE(types.findClass("paramDataList")->xmlName, QStringLiteral("paramDataList"));
        QCOMPARE(types.findClass("Exception2")->xmlName, QStringLiteral("Exception"));
        QCOMPARE(types.findClass("Exception")->xmlName, QStringLiteral("Exception"));
    }

    void newObjectWritesNoMember_data()
    {
        QTest::addColumn<ObjectFactory>("factory");
        QTest::addColumn<QString>("xmlType");
        QTest::newRow("accessClass") << make<accessClass>() << "accessClass";
        QTest::newRow("parametersClass") << make<parametersClass>() << "parametersClass";
        QTest::newRow("parametersClassListaDocCuData") << make<parametersClassListaDocCuData>() << "parametersClassListaDocCuData";
        QTest::newRow("paramDataList") << make<paramDataList>() << "paramDataList";
        QTest::newRow("Exception2") << make<Exception2>() << "Exception";
        QTest::newRow("Exception") << make<Exception>() << "Exception";
    }

    void newObjectWritesNoMember()
    {
        QFETCH(ObjectFactory, factory);
        QFETCH(QString, xmlType);
        // Nothing assigned means only the root element is written, in the service namespace, with
        // no children.
        const XmlDocument doc = parse(DocLiteralWriter::objectDocument(*factory()));
        QCOMPARE(doc.root.name, xmlType);
        QCOMPARE(doc.root.nameSpace, ZubWebReportService::nameSpace);
        QCOMPARE(childNames(doc), QStringList());
    }

    // Any assignment marks the member, empty, zero and false included; only it is written,
    // unqualified, under its external name.
    void assignedMemberWritten_data()
    {
        QTest::addColumn<ObjectFactory>("factory");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty string") << make<accessClass>([](accessClass &o) { o.setPassword(QString()); })
                                      << "password" << "";
        QTest::newRow("false") << make<parametersClass>([](parametersClass &o) { o.setMarcheazaListare(false); })
                               << "marcheazaListare" << "false";
        QTest::newRow("true") << make<parametersClass>([](parametersClass &o) { o.setMarcheazaListare(true); })
                              << "marcheazaListare" << "true";
        QTest::newRow("zero") << make<paramDataList>([](paramDataList &o) { o.setCursRaportare(0); })
                              << "cursRaportare" << "0";
        QTest::newRow("rate") << make<paramDataList>([](paramDataList &o) { o.setCursRaportare(4.9745); })
                              << "cursRaportare" << "4.9745";
        QTest::newRow("text with markup") << make<paramDataList>([](paramDataList &o) { o.setWhereClause("a < 1 & b = 'ș'"); })
                                          << "whereClause" << "a < 1 & b = 'ș'";
        // A UTC time is written with milliseconds and a "Z" suffix.
        QTest::newRow("date-time") << make<parametersClassListaDocCuData>([](parametersClassListaDocCuData &o) {
            o.setDataList(std::make_unique<XsDateTime>(QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10), Qt::UTC)));
        }) << "dataList" << "2024-03-05T08:09:10.000Z";
        // A time with an offset keeps that offset, +03:00 here, rather than being converted to
        // UTC.
        QTest::newRow("date-time with offset") << make<parametersClass>([](parametersClass &o) {
            o.setDataDoc(std::make_unique<XsDateTime>(QDateTime(QDate(2024, 7, 1), QTime(0, 0), QTimeZone(3 * 3600))));
        }) << "dataDoc" << "2024-07-01T00:00:00.000+03:00";
        // The setter with the trailing underscore still writes an element named "message".
        QTest::newRow("Exception2 message") << make<Exception2>([](Exception2 &o) { o.setMessage_(QString()); })
                                            << "message" << "";
        QTest::newRow("fault message") << make<Exception>([](Exception &o) { o.setMessage_("Raport inexistent"); })
                                       << "message" << "Raport inexistent";
    }

    void assignedMemberWritten()
    {
        QFETCH(ObjectFactory, factory);
        QFETCH(QString, element);
        QFETCH(QString, text);
        const XmlDocument doc = parse(DocLiteralWriter::objectDocument(*factory()));
        // Exactly one child, and it has no namespace.
        QCOMPARE(childNames(doc), QStringList {element});
        QCOMPARE(doc.children.first().nameSpace, QString());
        QCOMPARE(doc.children.first().text, text);
    }

    // The setters run in one order, but the elements come out in a fixed order: cursRaportare,
    // dataIncep, dataSf, whereClause.
    void membersWrittenInOrder()
    {
        paramDataList data;
        data.setWhereClause("x");
        data.setDataSf(std::make_unique<XsDateTime>(QDateTime(QDate(2024, 1, 31), QTime(0, 0), QTimeZone::utc())));
        data.setCursRaportare(1);
        data.setDataIncep(std::make_unique<XsDateTime>(QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc())));
        QCOMPARE(childNames(parse(DocLiteralWriter::objectDocument(data))),
                 (QStringList {"cursRaportare", "dataIncep", "dataSf", "whereClause"}));
    }

    // Both assigned date-times are freed with their holder, dataIncep before dataSf whatever the
    // order of assignment; members never assigned report unspecified and hold null.
    void paramDataListReleasesAssignedDateTimes()
    {
        {
            paramDataList data;
            data.setDataSf(std::make_unique<CountedDateTime>("dataSf"));
            data.setDataIncep(std::make_unique<CountedDateTime>("dataIncep"));
            QCOMPARE(CountedDateTime::liveCount, 2);
            QVERIFY(data.dataIncep_Specified() && data.dataSf_Specified());
            QVERIFY(!data.dataIncepBal_Specified() && !data.dataSfFin_Specified());
            QCOMPARE(data.dataIncepBal(), nullptr);
        }
        QCOMPARE(CountedDateTime::liveCount, 0);
        QCOMPARE(CountedDateTime::released, (QStringList {"dataIncep", "dataSf"}));
    }

    // Assigning a member again releases the object it held instead of losing it.
    void reassignedDateTimeReleasesPrevious()
    {
        {
            parametersClass params;
            params.setDataDoc(std::make_unique<CountedDateTime>("first"));
            // The second assignment destroys the first object at once, leaving one alive until the
            // holder goes out of scope.
            params.setDataDoc(std::make_unique<CountedDateTime>("second"));
            QCOMPARE(CountedDateTime::released, QStringList {"first"});
            QCOMPARE(CountedDateTime::liveCount, 1);
        }
        QCOMPARE(CountedDateTime::liveCount, 0);
    }

    void requestWritesRegisteredParameters()
    {
        const InterfaceInfo &contract = *InvokeRegistry::instance().findInterface(QStringLiteral("ZubWebReport"));
        accessClass access;
        access.setUser("zub");
        access.setReportName("Balanta");
        // Arguments are positional. An empty QString for pWhere still produces a pWhere element,
        // with empty text.
        const XmlDocument doc = parse(DocLiteralWriter::request(
            contract, "printRaportDoiParam", {&access, QStringLiteral("Titlu"), QString()}));
        QCOMPARE(doc.root.name, QStringLiteral("printRaportDoiParam"));
        QCOMPARE(doc.root.nameSpace, ZubWebReportService::nameSpace);
        QCOMPARE(childNames(doc), (QStringList {"accessPoint", "pTitluRaport", "pWhere"}));
        for (const XmlElement &child : doc.children)
            QCOMPARE(child.nameSpace, QString());
        QCOMPARE(doc.children.at(1).text, QStringLiteral("Titlu"));

        // The object's own members sit inside its parameter element, unqualified.
        const QByteArray xml = DocLiteralWriter::request(contract, "printSalRaportFaraParam", {&access});
        // The access object's members are written unqualified inside its parameter element,
        // reportName before user, although user was set first.
        QVERIFY2(xml.contains("<accessPoint><reportName>Balanta</reportName><user>zub</user></accessPoint>"), xml);

        paramDataList wrongClass;
        // Passing an object of the wrong class, or too few arguments, throws AppError.
        QVERIFY_THROWS_EXCEPTION(AppError, DocLiteralWriter::request(contract, "printDoc", {&access, &wrongClass}));
        QVERIFY_THROWS_EXCEPTION(AppError, DocLiteralWriter::request(contract, "printDoc", {&access}));
    }

    void responseWritesBytesAsBase64_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<QStringList>("children");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("nil");
        // Ten bytes, the last one 0xff, written as their base64 text.
        QTest::newRow("document") << "printDoc" << QVariant(QByteArray("%PDF-1.4\n\xff", 10))
                                  << QStringList {"return"} << "JVBERi0xLjQK/w==" << false;
        // An empty byte result still writes a return element, marked xsi:nil.
        QTest::newRow("no document") << "printRaportDataList" << QVariant(QByteArray())
                                     << QStringList {"return"} << "" << true;
        QTest::newRow("version") << "version" << QVariant(QStringLiteral("2.1")) << QStringList {"return"} << "2.1" << false;
        // version's result is not nillable, so an empty string leaves out the return element
        // entirely.
        QTest::newRow("no version") << "version" << QVariant(QString()) << QStringList {} << "" << false;
    }

    void responseWritesBytesAsBase64()
    {
        QFETCH(QString, operation);
        QFETCH(QVariant, result);
        QFETCH(QStringList, children);
        QFETCH(QString, text);
        QFETCH(bool, nil);
        const InterfaceInfo &contract = *InvokeRegistry::instance().findInterface(QStringLiteral("ZubWebReport"));
        const XmlDocument doc = parse(DocLiteralWriter::response(contract, operation, result));
        QCOMPARE(doc.root.name, operation + QStringLiteral("Response"));
        QCOMPARE(childNames(doc), children);
        if (children.isEmpty())
            return;
        QCOMPARE(doc.children.first().text, text);
        QCOMPARE(doc.children.first().nil, nil);
    }

    void registeringAgainKeepsOneEntry()
    {
        // A second registration adds nothing: still ten methods, three parameters on
        // printRaportDoiParam, and six classes.
        registerUnits();
        const InterfaceInfo *contract = InvokeRegistry::instance().findInterface(QStringLiteral("ZubWebReport"));
        QCOMPARE(contract->methods.size(), 10);
        QCOMPARE(contract->findMethod("printRaportDoiParam")->params.size(), 3);
        QCOMPARE(RemotableTypeRegistry::instance().classes().size(), 6);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(ZubWebReportServiceTest)
#include "tst_zubwebreportservice.moc"
