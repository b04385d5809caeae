// Process settings: file values, environment overrides, values set by the host, and reloading.
#include "platform/core/Settings.h"

#include "platform/core/ChildEnvironment.h"
#include "platform/core/SysUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

using rtl::Settings;

// Each test leaves the process settings and environment as it found them.
class SettingsTest : public ::testing::Test {
protected:
    // The order matters: Reset reads the file named by MORVA_CONFIG and throws if it cannot, so
    // the variable must go before the file is removed and Reset runs. Google Test calls this after
    // a failed assertion too.
    void TearDown() override {
        unsetenv("MORVA_CONFIG");
        unsetenv("MORVA_SOAP_PASSWORD");
        unsetenv("MORVA_ROLE_PASSWORD");
        if (!file_.empty()) std::remove(file_.c_str());
        Settings::Instance().Reset();
    }

    // The test name and process id keep parallel runs apart. A second call within one test
    // overwrites the first file, so a test can have only one configuration at a time.
    std::string WriteConfig(const std::string& text) {
        file_ = ::testing::TempDir() + "morva-settings-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                std::to_string(::getpid()) + ".ini";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned. Binary mode keeps the line breaks exactly as given.
        std::ofstream(file_, std::ios::binary) << text;
        return file_;
    }

    // Stays empty in tests that write no file, and TearDown then removes nothing.
    std::string file_;
};

TEST_F(SettingsTest, DefaultWhenNothingSetsAKey) {
    EXPECT_EQ(Settings::Instance().Get("no.such.key", "fallback"), "fallback");
    EXPECT_FALSE(Settings::Instance().Find("no.such.key").has_value());
}

TEST_F(SettingsTest, ConfigurationFileUnderAnySectionOrNone) {
    // The temporary string lives until setenv returns, and setenv copies the text, so passing
    // c_str() here leaves no dangling pointer.
    setenv("MORVA_CONFIG",
           WriteConfig("top=1\r\n; comment\r\n[roles]\r\nRole.Password = segredo \r\n"
                       "[services]\nsoap.url=http://127.0.0.1:8080/ws\n")
               .c_str(),
           1);
    // A changed MORVA_CONFIG has no effect on the loaded values until Reset reads the file again.
    Settings::Instance().Reset();
    EXPECT_EQ(Settings::Instance().Get("top", ""), "1");
    // The section name is not part of the key: the line stands under [roles] but is found as
    // role.password alone. The blanks around key and value are trimmed.
    EXPECT_EQ(Settings::Instance().Get("role.password", ""), "segredo");
    EXPECT_EQ(Settings::Instance().Get("ROLE.PASSWORD", ""), "segredo") << "keys ignore case";
    EXPECT_EQ(Settings::Instance().Get("soap.url", ""), "http://127.0.0.1:8080/ws");
}

TEST_F(SettingsTest, LayersTable) {
    // file < environment < Set
    Settings& s = Settings::Instance();
    s.LoadText("soap.password=from-file\nrole.password=file-role\n");
    EXPECT_EQ(s.Get("soap.password", ""), "from-file");
    // No Reset follows, so Get has to look at the environment on each call and not at a copy made
    // at load time.
    setenv("MORVA_SOAP_PASSWORD", "from-env", 1);
    EXPECT_EQ(s.Get("soap.password", ""), "from-env");
    EXPECT_EQ(s.Get("role.password", ""), "file-role");
    s.Set("Soap.Password", "from-set");
    EXPECT_EQ(s.Get("soap.password", ""), "from-set");
    s.Reset();
    // The environment belongs to the process, so its value shows again once the one from Set is
    // gone. The role password came only from LoadText and disappears.
    EXPECT_EQ(s.Get("soap.password", ""), "from-env") << "Reset drops what Set and LoadText gave";
    EXPECT_FALSE(s.Find("role.password").has_value());
}

TEST_F(SettingsTest, EnvironmentNames) {
    // Dots become underscores, letters become upper case and MORVA_ goes in front.
    EXPECT_EQ(Settings::EnvironmentName("soap.password"), "MORVA_SOAP_PASSWORD");
    EXPECT_EQ(Settings::EnvironmentName("Role.Name"), "MORVA_ROLE_NAME");
}

TEST_F(SettingsTest, UnreadableConfigurationFileIsAnErrorNotDefaults) {
    setenv("MORVA_CONFIG", "/nonexistent/morva.ini", 1);
    try {
        Settings::Instance().Reset();
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_NE(e.Message().find("/nonexistent/morva.ini"), std::string::npos);
    }
}

TEST_F(SettingsTest, ErrorsNeverCarryAValue) {
    // A file with a password is loaded first, so there is a value that the failing Reset below
    // could leak into its message.
    setenv("MORVA_CONFIG", WriteConfig("role.password=segredo\n").c_str(), 1);
    Settings::Instance().Reset();
    setenv("MORVA_CONFIG", "/nonexistent/other.ini", 1);
    try {
        Settings::Instance().Reset();
        FAIL();
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message().find("segredo"), std::string::npos);
    }
}

TEST_F(SettingsTest, WarningsNameTheLineThatIsNotKeyValueAndTheUnknownKey) {
    const std::string file =
        WriteConfig("print.queue=fila\nrole.password segredo\n[x]\nprint.outputdir=/tmp\n"
                    "server.alias.PROD=/srv/prod.db\n=sem chave\n");
    setenv("MORVA_CONFIG", file.c_str(), 1);
    Settings::Instance().Reset();
    const std::vector<std::string> expected = {
        file + ", line 2: not a \"key=value\" line, ignored",
        file + ", line 4: unknown key \"print.outputdir\" (no program reads it)",
        file + ", line 6: not a \"key=value\" line, ignored",
    };
    EXPECT_EQ(Settings::Instance().Warnings(), expected);
    for (const std::string& w : Settings::Instance().Warnings())
        EXPECT_EQ(w.find("segredo"), std::string::npos) << "a malformed line is named, never shown";
    EXPECT_EQ(Settings::Instance().Get("server.alias.prod", ""), "/srv/prod.db");
}

TEST_F(SettingsTest, KnownKeysAndFamilies) {
    EXPECT_TRUE(Settings::IsKnownKey("print.output_dir"));
    EXPECT_TRUE(Settings::IsKnownKey("server.alias.prod"));
    // A family prefix needs a name after it, so the prefix alone is not a key.
    EXPECT_FALSE(Settings::IsKnownKey("server.alias."));
    EXPECT_FALSE(Settings::IsKnownKey("print.outputdir"));
}

// Secrets are marked where the keys are declared, not guessed from words in their names.
TEST_F(SettingsTest, SecretKeysAreTheMarkedOnesAndTheirEnvironmentNamesReadAsSecret) {
    for (const char* key : {"ws_cep.hash_aut", "role.password", "database.password", "demo.role_password"})
        EXPECT_TRUE(Settings::IsSecretKey(key)) << key;
    // server.password_iterations contains the word password and is still not secret, and an
    // undeclared key is not secret either.
    for (const char* key : {"ws_cep.server", "print.queue", "server.password_iterations", "no.such_key"})
        EXPECT_FALSE(Settings::IsSecretKey(key)) << key;
    EXPECT_TRUE(rtl::IsSecretVariable("MORVA_WS_CEP_HASH_AUT"));
    EXPECT_TRUE(rtl::IsSecretVariable("MORVA_DEMO_ROLE_PASSWORD"));
    EXPECT_FALSE(rtl::IsSecretVariable("MORVA_SERVER_PASSWORD_ITERATIONS"));
    // Without the MORVA_ prefix the variable is not one of these settings, even if the rest of the
    // name matches a secret key.
    EXPECT_FALSE(rtl::IsSecretVariable("WS_CEP_HASH_AUT"));
}

TEST_F(SettingsTest, AChildProgramGetsNoSettingOfTheSystem) {
    setenv("MORVA_WS_CEP_HASH_AUT", "hash", 1);
    setenv("MORVA_PRINT_QUEUE", "fila", 1);
    setenv("OUTRA_VARIAVEL", "passa", 1);
    // The list is taken while the variables are set. They are removed before the checks because
    // TearDown does not know these three.
    const std::vector<std::string> env = rtl::ChildEnvironment();
    unsetenv("MORVA_WS_CEP_HASH_AUT");
    unsetenv("MORVA_PRINT_QUEUE");
    unsetenv("OUTRA_VARIAVEL");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The print queue is no secret and must be withheld as well.
    for (const std::string& e : env)
        EXPECT_NE(e.rfind("MORVA_", 0), 0u) << e;
    // An ordinary variable has to pass, otherwise an empty environment would satisfy the loop
    // above.
    EXPECT_NE(std::find(env.begin(), env.end(), "OUTRA_VARIAVEL=passa"), env.end());
}

TEST_F(SettingsTest, AFolderAsTheConfigurationFileIsRefused) {
    // On Linux a folder can be opened for reading and only the read itself fails, so checking that
    // the open succeeded is not enough to refuse it.
    setenv("MORVA_CONFIG", ::testing::TempDir().c_str(), 1);
    EXPECT_THROW(Settings::Instance().Reset(), rtl::Exception);
}

} // namespace
