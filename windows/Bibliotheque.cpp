#include "windows/PlateformeWindows.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <memory>
#include <string>

#include "provisioning/Commun.h"
#include "windows/Texte.h"

// The installation's client library, fbclient.dll: loaded from its full path, each call made on
// a thread of its own, awaited as a tool is.

namespace {

// Firebird's C API, as its public header declares it (stdcall on 32-bit Windows).
using Statut = intptr_t;
using Poignee = unsigned int;
constexpr int TailleStatut = 20;

#pragma pack(push, 8)
struct VariableSql {
    short sqltype;
    short sqlscale;
    short sqlsubtype;
    short sqllen;
    char* sqldata;
    short* sqlind;
    short sqlname_length;
    char sqlname[32];
    short relname_length;
    char relname[32];
    short ownname_length;
    char ownname[32];
    short aliasname_length;
    char aliasname[32];
};
struct DescripteurSql {
    short version;
    char sqldaid[8];
    long sqldabc;
    short sqln;
    short sqld;
    VariableSql sqlvar[1];
};
struct BaseDeTransaction {
    Poignee* base;
    long longueur;
    const char* parametres;
};
#pragma pack(pop)
constexpr short VersionDescripteur = 1;
constexpr short SqlInt64 = 580;
constexpr char DemandeUtilisateurs = 68;
constexpr int DialecteSql = 3;

struct FonctionsClient {
    Statut(__stdcall* serviceAttach)(Statut*, unsigned short, const char*, Poignee*, unsigned short, const char*);
    Statut(__stdcall* serviceDetach)(Statut*, Poignee*);
    Statut(__stdcall* serviceStart)(Statut*, Poignee*, Poignee*, unsigned short, const char*);
    Statut(__stdcall* serviceQuery)(Statut*, Poignee*, Poignee*, unsigned short, const char*, unsigned short,
                                    const char*, unsigned short, char*);
    Statut(__stdcall* attachDatabase)(Statut*, short, const char*, Poignee*, short, const char*);
    Statut(__stdcall* detachDatabase)(Statut*, Poignee*);
    Statut(__stdcall* startMultiple)(Statut*, Poignee*, short, void*);
    Statut(__stdcall* commitTransaction)(Statut*, Poignee*);
    Statut(__stdcall* rollbackTransaction)(Statut*, Poignee*);
    Statut(__stdcall* executeImmediate)(Statut*, Poignee*, Poignee*, unsigned short, const char*, unsigned short,
                                        const DescripteurSql*);
    Statut(__stdcall* execImmed2)(Statut*, Poignee*, Poignee*, unsigned short, const char*, unsigned short,
                                  const DescripteurSql*, const DescripteurSql*);
    long(__stdcall* interpret)(char*, unsigned int, const Statut**);
};

}  // namespace

// The library loaded, and its functions.
struct ClientCharge {
    std::string chemin;
    HMODULE module = nullptr;
    FonctionsClient fonctions{};
};

// One call while it runs: what it was asked, and, once its thread ends, how it ended.
struct AppelEnCours {
    FonctionsClient fonctions{};
    AppelClient appel;
    FinOutil fin;
    ~AppelEnCours()
    {
        EffacerSecret(appel.attache);
        EffacerSecret(appel.action);
        EffacerSecret(appel.instruction);
    }
};

namespace {

template <typename F>
bool Trouver(HMODULE module, const char* nom, F& fonction)
{
    fonction = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, nom)));
    return fonction != nullptr;
}

// A status vector's error codes and Firebird's words for it, when it holds an error.
bool Lire(const FonctionsClient& f, const Statut (&statut)[TailleStatut], FinOutil& fin)
{
    if (statut[0] != 1 || statut[1] == 0)
        return false;
    ReponseClient& reponse = *fin.client;
    for (int i = 0; i + 1 < TailleStatut && statut[i] != 0;) {
        const Statut genre = statut[i];
        if (genre == 1)  // isc_arg_gds: a code
            reponse.erreurs.push_back(static_cast<long>(statut[i + 1]));
        i += genre == 3 ? 3 : 2;  // isc_arg_cstring carries a length and a pointer
    }
    char tampon[1024];
    const Statut* curseur = statut;
    while (f.interpret(tampon, sizeof tampon, &curseur) > 0) {
        // The client's messages and the server's values, in the ANSI code page.
        const int taille = MultiByteToWideChar(CP_ACP, 0, tampon, -1, nullptr, 0);
        std::wstring ligne(static_cast<size_t>(taille > 0 ? taille : 1), L'\0');
        MultiByteToWideChar(CP_ACP, 0, tampon, -1, ligne.data(), taille);
        ligne.resize(wcslen(ligne.c_str()));
        fin.sortie.push_back(Utf8(ligne));
    }
    fin.code = 1;
    return true;
}

void AppelerService(const FonctionsClient& f, const AppelClient& appel, FinOutil& fin)
{
    Statut statut[TailleStatut] = {};
    Poignee service = 0;
    f.serviceAttach(statut, static_cast<unsigned short>(appel.connexion.size()), appel.connexion.data(), &service,
                    static_cast<unsigned short>(appel.attache.size()), appel.attache.data());
    if (Lire(f, statut, fin))
        return;
    if (!appel.action.empty()) {
        f.serviceStart(statut, &service, nullptr, static_cast<unsigned short>(appel.action.size()), appel.action.data());
        if (!Lire(f, statut, fin) && appel.lireUtilisateurs) {
            char reponse[8192] = {};
            const char demande[] = {DemandeUtilisateurs};
            f.serviceQuery(statut, &service, nullptr, 0, nullptr, sizeof demande, demande, sizeof reponse, reponse);
            if (!Lire(f, statut, fin))
                fin.client->donnees.assign(reponse, sizeof reponse);
        }
    }
    Statut detache[TailleStatut] = {};
    f.serviceDetach(detache, &service);
}

void AppelerBase(const FonctionsClient& f, const AppelClient& appel, FinOutil& fin)
{
    Statut statut[TailleStatut] = {};
    Poignee base = 0;
    f.attachDatabase(statut, static_cast<short>(appel.connexion.size()), appel.connexion.data(), &base,
                     static_cast<short>(appel.attache.size()), appel.attache.data());
    if (Lire(f, statut, fin))
        return;
    Poignee transaction = 0;
    BaseDeTransaction bases{&base, 0, nullptr};
    f.startMultiple(statut, &transaction, 1, &bases);
    if (!Lire(f, statut, fin)) {
        const auto longueur = static_cast<unsigned short>(appel.instruction.size());
        long long nombre = 0;
        short nul = 0;
        if (appel.compter) {
            DescripteurSql sortie{};
            sortie.version = VersionDescripteur;
            sortie.sqln = sortie.sqld = 1;
            sortie.sqlvar[0].sqltype = SqlInt64 + 1;
            sortie.sqlvar[0].sqllen = sizeof nombre;
            sortie.sqlvar[0].sqldata = reinterpret_cast<char*>(&nombre);
            sortie.sqlvar[0].sqlind = &nul;
            f.execImmed2(statut, &base, &transaction, longueur, appel.instruction.data(), DialecteSql, nullptr, &sortie);
        } else {
            f.executeImmediate(statut, &base, &transaction, longueur, appel.instruction.data(), DialecteSql, nullptr);
        }
        // The user managers refuse at the commit.
        if (Lire(f, statut, fin)) {
            f.rollbackTransaction(statut, &transaction);
        } else {
            f.commitTransaction(statut, &transaction);
            if (!Lire(f, statut, fin) && appel.compter && nul == 0)
                fin.client->donnees = std::to_string(nombre);
        }
    }
    Statut detache[TailleStatut] = {};
    f.detachDatabase(detache, &base);
}

DWORD WINAPI ExecuterAppel(void* parametre)
{
    const std::unique_ptr<std::shared_ptr<AppelEnCours>> tenu(static_cast<std::shared_ptr<AppelEnCours>*>(parametre));
    AppelEnCours& enCours = **tenu;
    enCours.fin.client.emplace();
    if (enCours.appel.genre == AppelClient::Genre::Service)
        AppelerService(enCours.fonctions, enCours.appel, enCours.fin);
    else
        AppelerBase(enCours.fonctions, enCours.appel, enCours.fin);
    EffacerSecret(enCours.appel.attache);
    EffacerSecret(enCours.appel.action);
    EffacerSecret(enCours.appel.instruction);
    return 0;
}

}  // namespace

std::optional<std::string> PlateformeWindows::ChargerClient(const std::string& chemin, const std::string& racine)
{
    // Another installation's, after a press on a registry that changed, is loaded beside it.
    if (client_ && client_->chemin == chemin)
        return std::nullopt;
    // Its root, where it reads firebird.conf and its messages: the installation, whatever this
    // process's environment holds.
    SetEnvironmentVariableW(L"FIREBIRD", Utf16(racine).c_str());
    // Its own DLLs (the MSVC runtime, ICU) from its folder, then the system's: never the
    // program's folder, the current one or PATH.
    Module charge(LoadLibraryExW(Utf16(chemin).c_str(), nullptr,
                                 LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!charge)
        return MessageSysteme(GetLastError());
    auto client = std::make_shared<ClientCharge>();
    client->chemin = chemin;
    const HMODULE module = charge.get();
    FonctionsClient& f = client->fonctions;
    const bool complet = Trouver(module, "isc_service_attach", f.serviceAttach) &&
                         Trouver(module, "isc_service_detach", f.serviceDetach) &&
                         Trouver(module, "isc_service_start", f.serviceStart) &&
                         Trouver(module, "isc_service_query", f.serviceQuery) &&
                         Trouver(module, "isc_attach_database", f.attachDatabase) &&
                         Trouver(module, "isc_detach_database", f.detachDatabase) &&
                         Trouver(module, "isc_start_multiple", f.startMultiple) &&
                         Trouver(module, "isc_commit_transaction", f.commitTransaction) &&
                         Trouver(module, "isc_rollback_transaction", f.rollbackTransaction) &&
                         Trouver(module, "isc_dsql_execute_immediate", f.executeImmediate) &&
                         Trouver(module, "isc_dsql_exec_immed2", f.execImmed2) &&
                         Trouver(module, "fb_interpret", f.interpret);
    if (!complet)
        return MessageSysteme(GetLastError());
    // Never unloaded: a call given up may still run on its thread.
    client->module = charge.ceder();
    client_ = std::move(client);
    return std::nullopt;
}

std::optional<std::string> PlateformeWindows::Appeler(const AppelClient& appel)
{
    OublierProcessus();
    if (!client_)
        return MessageSysteme(ERROR_MOD_NOT_FOUND);
    auto enCours = std::make_shared<AppelEnCours>();
    enCours->fonctions = client_->fonctions;
    enCours->appel = appel;
    auto* tenu = new std::shared_ptr<AppelEnCours>(enCours);
    HANDLE fil = CreateThread(nullptr, 0, ExecuterAppel, tenu, 0, nullptr);
    if (!fil) {
        const DWORD erreur = GetLastError();
        delete tenu;
        return MessageSysteme(erreur);
    }
    processus_.reinitialiser(fil);
    appel_ = std::move(enCours);
    return std::nullopt;
}

std::optional<FinOutil> PlateformeWindows::FinAppel()
{
    if (WaitForSingleObject(processus_.get(), 0) != WAIT_OBJECT_0) {
        OublierProcessus();
        return std::nullopt;
    }
    // The thread has ended: what it left is no longer shared.
    FinOutil fin = std::move(appel_->fin);
    OublierProcessus();
    return fin;
}

bool PlateformeWindows::Programme32Bits()
{
    return sizeof(void*) == 4;
}
