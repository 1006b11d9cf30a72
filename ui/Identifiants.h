#pragma once

// Control identifiers, shared with the tests that drive the window.
enum IdentifiantControle : int {
    IdPanelMilieu = 100,
    IdPanelBas,
    IdPanel1,
    IdMemo1,
    IdCheckBox1,
    IdLegendeUtilisateur,
    IdLabeledEdit1,
    IdLegendeMotDePasse,
    IdLabeledEdit2,
    IdLogoFond,
    IdBoutonCreer,
    IdLegendeSuivi,
    IdBoutonQuitter,
};

inline constexpr wchar_t ClasseFenetrePrincipale[] = L"TForm1";
inline constexpr wchar_t ClasseApplication[] = L"TApplication";

// The application's title: the task-bar entry, the caption of the error box and of the prompts.
inline constexpr wchar_t TitreApplication[] = L"Création de l'utilisateur Firebird TALV";
