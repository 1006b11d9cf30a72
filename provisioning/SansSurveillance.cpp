/*
 * Runs one unattended operation from its settings to its exit code. ExecuterOperation picks the
 * settings text, has it parsed for what the operation needs, then builds an Execution that drives
 * the platform through ConduiteSansSurveillance. The log goes to the caller's Suivi as the run
 * advances, while the Bilan gathers the code and, once an Execution exists, what it learnt. The
 * three functions at the end are short forms that keep only the code. The journal and path rules
 * are apart from that flow and touch no system call.
 */
#include "provisioning/SansSurveillance.h"

#include <exception>

#include "provisioning/Conclusion.h"
#include "provisioning/Creation.h"
#include "provisioning/Suppression.h"
#include "provisioning/Verification.h"
#include "provisioning/Voie.h"

// Nothing back from the platform within the five minutes becomes DelaiDepasse with an empty end,
// so a caller must look at the genre before reading the tool's exit code.
Attente ConduiteSansSurveillance::AttendreOutil()
{
    std::optional<FinOutil> fin = plateforme_.AttendreOutil(DelaiOutilSansSurveillance);
    if (!fin)
        return {Attente::Genre::DelaiDepasse, {}};
    return {Attente::Genre::Terminee, std::move(*fin)};
}

// The first test that matches gives the reason, so the order decides the wording: a link that is
// also a folder is reported as a link.
std::optional<std::string> RefusJournal(const JournalOuvert& journal)
{
    if (journal.peripherique)
        return "c'est le chemin d'un périphérique ou d'un volume, refusé";
    if (journal.pointDAnalyse)
        return "c'est un lien, refusé";
    if (journal.dossier)
        return "c'est un dossier, refusé";
    if (!journal.fichierSurDisque)
        return "ce n'est pas un fichier sur un disque, refusé";
    // An ordinary file has one name; a count of 2 gives "ce fichier a 2 noms".
    if (journal.nomsPhysiques > 1)
        return "ce fichier a " + std::to_string(journal.nomsPhysiques) + " noms (liens physiques), refusé";
    if (journal.autreChemin)
        return "le chemin passe par un lien ou une jonction, refusé";
    return std::nullopt;
}

std::string CheminSansPrefixe(const std::string& chemin)
{
    if (chemin.rfind("\\\\?\\UNC\\", 0) == 0)
        return "\\\\" + chemin.substr(8);
    if (chemin.rfind("\\\\?\\", 0) == 0)
        return chemin.substr(4);
    return chemin;
}

ReglagesAttendus AttendusPar(Operation operation)
{
    switch (operation) {
    case Operation::Verification: return ReglagesAttendus::Compte;
    case Operation::Suppression: return ReglagesAttendus::Administrateur;
    default: return ReglagesAttendus::LesDeux;
    }
}

namespace {

const char* NomGeneration(Generation generation)
{
    switch (generation) {
    case Generation::Firebird15: return "1.5";
    case Generation::Firebird2: return "2";
    default: return "3+";
    }
}

// Where the run went and what it changed, as the run learnt it.
void Relever(const Execution& e, Bilan& bilan)
{
    bilan.cree = e.cree;
    bilan.remplace = e.remplace;
    bilan.supprime = e.supprime;
    bilan.installation = e.repertoire;
    bilan.fichierSecurite = e.fichier;
    // Without a security database file the generation stays unset in the report, rather than
    // showing one nobody established.
    if (!e.fichier.empty())
        bilan.generation = NomGeneration(e.generation);
    bilan.versionMajeure = e.majeure;
    // voie is dereferenced only once a step was done; before that the name is empty.
    bilan.voie = e.etapeFaite ? e.voie->Nom() : "";
    bilan.port = e.port;
}

}  // namespace

Bilan ExecuterOperation(Plateforme& plateforme, Suivi& suivi, const DemandeSansSurveillance& demande)
{
    Bilan bilan;
    bilan.operation = demande.operation;
    bilan.instance = demande.instance;
    // Set before anything is read, so that both refusals below conclude with this code; an
    // operation that runs replaces it.
    bilan.code = CodeEntreeIllisible;
    std::string fichier;
    const EffaceurSecret effaceur{fichier};
    // The file is named on a line of its own: a path may be long.
    const auto refuserFichier = [&](const std::string& ligne) {
        // Dereferences fichierReglages, so call it only when a file was named. It writes the
        // conclusion itself because its callers return at once.
        suivi.Ajouter(ligne);
        suivi.Ajouter("  -- " + std::string(OrigineFichierReglages) + " : " + *demande.fichierReglages);
        suivi.Ajouter(LigneConclusion(demande.operation, bilan.code));
        return bilan;
    };
    if (demande.fichierReglages) {
        if (const std::optional<std::string> refus =
                plateforme.LireFichierReglages(*demande.fichierReglages, fichier, TailleMaximaleEntree))
            return refuserFichier("  -- " + std::string(OrigineFichierReglages) + " illisible : " + *refus);
    }
    // Binds to one of the two strings without copying the secrets; a named file wins and
    // demande.entree is then ignored.
    const std::string& entree = demande.fichierReglages ? fichier : demande.entree;
    ReglagesDonnes donnes;
    if (const std::optional<ErreurEntree> erreur = LireEntree(entree, donnes, AttendusPar(demande.operation))) {
        if (demande.fichierReglages)
            return refuserFichier(LigneEntreeIllisible(*erreur, OrigineFichierReglages));
        suivi.Ajouter(LigneEntreeIllisible(*erreur));
    } else {
        ConduiteSansSurveillance conduite(plateforme, demande.remplacer);
        // Declared outside the try so that Relever can still read it after an exception.
        Execution execution(plateforme, conduite, suivi, donnes);
        execution.instance = demande.instance;
        // An unexpected error is said in the log; what the run had changed before it still counts.
        try {
            switch (demande.operation) {
            case Operation::Verification: bilan.code = VerifierConnexion(execution); break;
            case Operation::Suppression: bilan.code = SupprimerCompte(execution); break;
            default: bilan.code = DemarrerConfiguration(execution, true, "", ""); break;
            }
        } catch (const std::exception& erreur) {
            // Anything not derived from std::exception passes through to the caller, without
            // Relever or the conclusion line.
            suivi.Ajouter("  -- " + TexteErreur(erreur.what()));
            bilan.code = CodeErreurInattendue;
        }
        Relever(execution, bilan);
    }
    // Either way, the run's last line says how it ended.
    suivi.Ajouter(LigneConclusion(demande.operation, bilan.code));
    return bilan;
}

unsigned long ConfigurationSansSurveillance(Plateforme& plateforme, Suivi& suivi, bool remplacer,
                                            const std::string& entree, const std::optional<std::string>& instance)
{
    // No settings file is named, so entree is what gets parsed. The request holds it by reference,
    // which is enough as it lasts only for this call.
    return ExecuterOperation(plateforme, suivi, {Operation::Configuration, remplacer, entree, std::nullopt, instance}).code;
}

unsigned long VerificationSansSurveillance(Plateforme& plateforme, Suivi& suivi, const std::string& entree,
                                           const std::optional<std::string>& instance)
{
    return ExecuterOperation(plateforme, suivi, {Operation::Verification, false, entree, std::nullopt, instance}).code;
}

unsigned long SuppressionSansSurveillance(Plateforme& plateforme, Suivi& suivi, const std::string& entree,
                                          const std::optional<std::string>& instance)
{
    return ExecuterOperation(plateforme, suivi, {Operation::Suppression, false, entree, std::nullopt, instance}).code;
}
