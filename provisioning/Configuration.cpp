#include "Configuration.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "CommandeGsec.h"
#include "Entree.h"
#include "Installation.h"

namespace {

const char* UtilisateurDuReglage(const std::string& reglage)
{
    return reglage == ReglageMotDePasseCompte ? NomCompte : UtilisateurParDefaut;
}

// A setting the run could not read.
struct Manquant {
    std::string reglage;
    bool inaccessible;  // the session has no credential set: recording it there cannot help
};

// Names the setting and the administrator's command that records it (without a value after
// /pass, cmdkey asks for the password: it never shows on screen), or, in a session without a
// credential set, the way to give it.
std::string LigneReglageManquant(const Manquant& manquant)
{
    const std::string& reglage = manquant.reglage;
    if (manquant.inaccessible)
        return "  -- Réglage " + reglage + " inaccessible dans cette session (ouverture de session réseau) : "
               "donnez-le avec /entree";
    return "  -- Réglage " + reglage + " non enregistré : cmdkey /generic:" + PrefixeReglages + reglage +
           " /user:" + UtilisateurDuReglage(reglage) + " /pass";
}

std::string LigneEchec(unsigned long code)
{
    return "  -- Échec de la commande (code " + std::to_string(code) + ")";
}

std::string MessageDemande(const std::string& reglage)
{
    const std::string pour = reglage == ReglageMotDePasseCompte ? "du compte TALV" : "de SYSDBA";
    return "Le réglage " + reglage + " n'est pas enregistré. Mot de passe " + pour + " pour cette configuration :";
}

// Launches gsec for the run's account; when it cannot be started, the log says why.
bool Lancer(Plateforme& plateforme, const Execution& e, OperationGsec operation, Suivi& suivi)
{
    std::string parametres =
        ComposerParametresGsec(e.repertoire, e.fichier, e.identification, NomCompte, e.motDePasseCompte, operation);
    const EffaceurSecret effaceur{parametres};
    if (std::optional<std::string> erreur =
            LancerGsec(plateforme, e.repertoire, e.fichier, parametres, e.identification.motDePasse)) {
        suivi.Ajouter("  -- Impossible d'exécuter la commande : " + *erreur);
        return false;
    }
    return true;
}

// Copies rather than moves: a short string's move leaves its characters in the source.
void Prendre(std::optional<std::string>& source, std::string& cible)
{
    EffacerSecret(cible);
    cible = *source;
    EffacerSecret(*source);
}

}  // namespace

void EffacerSecret(std::string& texte)
{
    volatile char* octets = texte.data();
    for (std::size_t i = 0; i < texte.size(); ++i)
        octets[i] = 0;
    texte.clear();
}

Execution::~Execution()
{
    EffacerSecret(identification.motDePasse);
    EffacerSecret(motDePasseCompte);
}

std::unique_ptr<Execution> DemarrerConfiguration(Plateforme& plateforme,
                                                 bool identificationParDefaut,
                                                 const std::string& utilisateurSaisi,
                                                 const std::string& motDePasseSaisi,
                                                 Suivi& suivi)
{
    auto execution = std::make_unique<Execution>();
    Execution& e = *execution;
    e.identification = {utilisateurSaisi, motDePasseSaisi};
    std::vector<Manquant> manquants;
    if (identificationParDefaut) {
        e.identification.utilisateur = UtilisateurParDefaut;
        LectureReglage motDePasse = plateforme.LireReglage(ReglageMotDePasseAdministrateur);
        if (motDePasse.valeur)
            Prendre(motDePasse.valeur, e.identification.motDePasse);
        else
            manquants.push_back({ReglageMotDePasseAdministrateur, motDePasse.inaccessible});
    }

    suivi.Effacer();
    suivi.Ajouter("Détermination du répertoire d'installation de Firebird");
    e.repertoire = LireRepertoireFirebird(plateforme);
    if (e.repertoire.empty()) {
        e.aboutissement = Aboutissement::PasDInstallation;
        suivi.Ajouter("  -- Impossible de déterminer du répertoire d'installation de Firebird");
        return execution;
    }
    suivi.Ajouter("  -- Firebird est installé dans : " + e.repertoire);

    suivi.Ajouter("Détermination de la version du fichier sécurité");
    e.fichier = ChoisirFichierSecurite(plateforme, e.repertoire);
    if (e.fichier.empty()) {
        e.aboutissement = Aboutissement::PasDeFichierSecurite;
        suivi.Ajouter("  -- Impossible de déterminer la version du fichier sécurité");
        return execution;
    }
    suivi.Ajouter("  -- Le fichier sécurité est : " + e.fichier);

    suivi.Ajouter("Exécution de la commande de création de l'utilisateur TALV");
    LectureReglage motDePasseCompte = plateforme.LireReglage(ReglageMotDePasseCompte);
    if (motDePasseCompte.valeur)
        Prendre(motDePasseCompte.valeur, e.motDePasseCompte);
    else
        manquants.push_back({ReglageMotDePasseCompte, motDePasseCompte.inaccessible});

    // Each missing setting is asked for, in order, until the operator gives up.
    std::vector<Manquant> restants;
    for (const Manquant& manquant : manquants) {
        const std::string& reglage = manquant.reglage;
        if (restants.empty()) {
            std::optional<std::string> saisi =
                plateforme.DemanderReglage(reglage, UtilisateurDuReglage(reglage), MessageDemande(reglage));
            if (saisi && !saisi->empty()) {
                Prendre(saisi, reglage == ReglageMotDePasseCompte ? e.motDePasseCompte : e.identification.motDePasse);
                continue;
            }
            if (saisi)
                EffacerSecret(*saisi);
        }
        restants.push_back(manquant);
    }
    if (!restants.empty()) {
        e.aboutissement = Aboutissement::ReglageNonEnregistre;
        for (const Manquant& manquant : restants)
            suivi.Ajouter(LigneReglageManquant(manquant));
        return execution;
    }

    // Asked only now: version.dll is loaded for a launch, not at start.
    e.generation = GenerationGsec(plateforme.LireVersion(CheminGsec(e.repertoire, e.fichier)), e.fichier);
    if (!Lancer(plateforme, e, OperationGsec::Ajout, suivi)) {
        e.aboutissement = Aboutissement::LancementImpossible;
        return execution;
    }
    e.aboutissement = Aboutissement::OutilLance;
    suivi.Ajouter("  -- Commande exécutée");
    suivi.Ajouter("Fin de la configuration");
    return execution;
}

std::string LigneResultat(unsigned long code)
{
    switch (code) {
    case 0: return "  -- L'utilisateur TALV a été créé";
    case 15: return "  -- Identification refusée ou serveur injoignable (code 15)";
    case 19: return "  -- L'utilisateur TALV n'a pas été ajouté, il existe peut-être déjà (code 19)";
    case 104: return "  -- Droits insuffisants pour ajouter l'utilisateur TALV (code 104)";
    default: return LigneEchec(code);
    }
}

void AjouterResultat(Suivi& suivi, unsigned long code)
{
    suivi.Ajouter("Résultat de la commande");
    suivi.Ajouter(LigneResultat(code));
}

bool RemplacerMotDePasse(Plateforme& plateforme, const Execution& execution, Suivi& suivi)
{
    suivi.Ajouter("Remplacement du mot de passe de l'utilisateur TALV");
    return Lancer(plateforme, execution, OperationGsec::Modification, suivi);
}

std::string LigneResultatRemplacement(unsigned long code)
{
    switch (code) {
    case 0: return "  -- Le mot de passe de l'utilisateur TALV a été remplacé";
    case 15: return LigneResultat(code);
    case 104: return "  -- Droits insuffisants pour modifier l'utilisateur TALV (code 104)";
    default: return LigneEchec(code);
    }
}

namespace {

// gsec's messages are fixed texts of Firebird's message file; their case is not.
bool Contient(const std::vector<std::string>& lignes, const std::string& message)
{
    const auto egaux = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    return std::any_of(lignes.begin(), lignes.end(), [&](const std::string& ligne) {
        return std::search(ligne.begin(), ligne.end(), message.begin(), message.end(), egaux) != ligne.end();
    });
}

bool Blanche(const std::string& ligne)
{
    return ligne.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

Generation GenerationGsec(const std::optional<VersionProgramme>& version, const std::string& fichierSecurite)
{
    if (version && version->majeure >= 1)
        return version->majeure == 1 ? Generation::Firebird15
             : version->majeure == 2 ? Generation::Firebird2
                                     : Generation::Firebird3;
    if (fichierSecurite == "security.fdb")
        return Generation::Firebird15;
    if (fichierSecurite == "security2.fdb")
        return Generation::Firebird2;
    return Generation::Firebird3;
}

unsigned long CodeVerdict(Generation generation, OperationGsec operation, const FinOutil& fin)
{
    const unsigned long refus = operation == OperationGsec::Ajout ? CodeCompteExistant : CodeModificationRefusee;
    switch (generation) {
    case Generation::Firebird3:
        return fin.code;
    case Generation::Firebird2:
        // 75 is "gsec error": the server refused the operation itself. 2.0 and 2.1 exit 1 for
        // every error, a refused login included.
        if (fin.code == 75)
            return refus;
        if (fin.code == 1 && Contient(fin.sortie, "unable to open database"))
            return CodeIdentificationRefusee;
        return fin.code;
    case Generation::Firebird15:
        // Its exit code is always 0: only its messages tell. Any other code did not come from
        // gsec's own end (it crashed, or was stopped), and is kept.
        if (fin.code != 0 || std::all_of(fin.sortie.begin(), fin.sortie.end(), Blanche))
            return fin.code;
        if (Contient(fin.sortie, "unable to open database"))
            return CodeIdentificationRefusee;
        if (Contient(fin.sortie, operation == OperationGsec::Ajout ? "add record error" : "modify record error"))
            return refus;
        return 1;
    }
    return fin.code;
}

unsigned long JournaliserFin(Suivi& suivi, Generation generation, OperationGsec operation, const FinOutil& fin)
{
    const unsigned long code = CodeVerdict(generation, operation, fin);
    if (operation == OperationGsec::Modification)
        suivi.Ajouter(LigneResultatRemplacement(code));
    else
        AjouterResultat(suivi, code);
    for (const std::string& ligne : fin.sortie) {
        if (!Blanche(ligne))
            suivi.Ajouter("  gsec : " + ligne);
    }
    return code;
}

unsigned long CodeDeSortie(Aboutissement aboutissement, unsigned long codeOutil)
{
    switch (aboutissement) {
    case Aboutissement::PasDInstallation: return CodePasDInstallation;
    case Aboutissement::PasDeFichierSecurite: return CodePasDeFichierSecurite;
    case Aboutissement::ReglageNonEnregistre: return CodeReglageNonEnregistre;
    case Aboutissement::LancementImpossible: return CodeLancementImpossible;
    case Aboutissement::OutilLance: break;
    }
    return codeOutil;
}

namespace {

// The tool's end, its verdict and what it printed; nothing when it did not end in time.
std::optional<unsigned long> AttendreEtJournaliser(Plateforme& plateforme, Suivi& suivi, const Execution& execution,
                                                   OperationGsec operation)
{
    std::optional<FinOutil> fin = plateforme.AttendreOutil(DelaiOutilSansSurveillance);
    if (!fin) {
        suivi.Ajouter("  -- La commande ne s'est pas terminée en 5 minutes");
        return std::nullopt;
    }
    return JournaliserFin(suivi, execution.generation, operation, *fin);
}

// The platform, with the settings given on standard input in front of the recorded ones.
class PlateformeAvecReglagesDonnes final : public Plateforme {
public:
    PlateformeAvecReglagesDonnes(Plateforme& plateforme, const ReglagesDonnes& donnes)
        : plateforme_(plateforme), donnes_(donnes)
    {
    }

    ValeurRegistre LireValeurInstallation() override { return plateforme_.LireValeurInstallation(); }
    bool FichierExiste(const std::string& chemin) override { return plateforme_.FichierExiste(chemin); }
    std::optional<VersionProgramme> LireVersion(const std::string& programme) override
    {
        return plateforme_.LireVersion(programme);
    }
    std::optional<std::string> Lancer(const std::string& programme, const std::string& parametres,
                                      const std::string& iscPassword) override
    {
        return plateforme_.Lancer(programme, parametres, iscPassword);
    }
    LectureReglage LireReglage(const std::string& nom) override
    {
        const std::optional<std::string>* donne = nom == ReglageMotDePasseAdministrateur ? &donnes_.motDePasseAdministrateur
                                                : nom == ReglageMotDePasseCompte         ? &donnes_.motDePasseCompte
                                                                                         : nullptr;
        if (donne && *donne)
            return {**donne};
        return plateforme_.LireReglage(nom);
    }
    std::optional<std::string> DemanderReglage(const std::string& nom, const std::string& utilisateur,
                                               const std::string& message) override
    {
        return plateforme_.DemanderReglage(nom, utilisateur, message);
    }
    std::optional<FinOutil> AttendreOutil(std::chrono::milliseconds delai) override
    {
        return plateforme_.AttendreOutil(delai);
    }

private:
    Plateforme& plateforme_;
    const ReglagesDonnes& donnes_;
};

unsigned long UneRunSansSurveillance(Plateforme& plateforme, Suivi& suivi, bool remplacer)
{
    std::unique_ptr<Execution> execution = DemarrerConfiguration(plateforme, true, "", "", suivi);
    if (execution->aboutissement != Aboutissement::OutilLance)
        return CodeDeSortie(execution->aboutissement, 0);
    std::optional<unsigned long> code = AttendreEtJournaliser(plateforme, suivi, *execution, OperationGsec::Ajout);
    if (!code)
        return CodeOutilSansFin;
    if (*code != CodeCompteExistant || !remplacer)
        return *code;
    if (!RemplacerMotDePasse(plateforme, *execution, suivi))
        return CodeLancementImpossible;
    code = AttendreEtJournaliser(plateforme, suivi, *execution, OperationGsec::Modification);
    return code ? *code : CodeOutilSansFin;
}

}  // namespace

unsigned long ConfigurationSansSurveillance(Plateforme& plateforme, Suivi& suivi, bool remplacer,
                                            const std::string& entree)
{
    ReglagesDonnes donnes;
    if (const std::optional<ErreurEntree> erreur = LireEntree(entree, donnes)) {
        suivi.Ajouter(LigneEntreeIllisible(*erreur));
        return CodeEntreeIllisible;
    }
    PlateformeAvecReglagesDonnes avecDonnes(plateforme, donnes);
    return UneRunSansSurveillance(avecDonnes, suivi, remplacer);
}

std::string TexteErreur(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}
