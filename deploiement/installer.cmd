@echo off
rem CreationTALV: installation by Intune (Win32 app) or Configuration Manager (script installer),
rem run as SYSTEM from the package's folder, which holds CreationTALV.exe (the 64-bit one for a
rem 64-bit Firebird), reglages.txt, the two settings, and verification.txt, the account's alone,
rem both in UTF-8 (or UTF-16LE with its mark, as Notepad's "Unicode"):
rem   MotDePasseAdministrateur=...
rem   MotDePasseCompte=...
rem Intune's and Configuration Manager's caches (IMECache, ccmcache) are for SYSTEM and the
rem Administrators only. Exit code: the program's (0 done, 1012 retry later); 1 when the
rem program's folder could not be made safe.
setlocal EnableExtensions
set "DOSSIER=%ProgramFiles%\CreationTALV"
set "PAQUET=%~dp0"

rem The program, the account's password the checks need, and the journals live where only
rem administrators may create a folder. One that already holds anything else (a DLL beside the
rem program would run in it as SYSTEM) stops the installation.
if not exist "%DOSSIER%\" mkdir "%DOSSIER%"
if not exist "%DOSSIER%\" exit /b 1
set "INCONNU="
for /f "delims=" %%e in ('dir /b /a "%DOSSIER%"') do call :connu "%%e"
if defined INCONNU goto inconnu
rem Owner the Administrators; SYSTEM and the Administrators only; nothing inherited, no other entry.
icacls "%DOSSIER%" /setowner *S-1-5-32-544 /T /C /Q >nul
if errorlevel 1 exit /b 1
icacls "%DOSSIER%" /reset /T /C /Q >nul
if errorlevel 1 exit /b 1
icacls "%DOSSIER%" /inheritance:r /grant:r *S-1-5-18:(OI)(CI)F *S-1-5-32-544:(OI)(CI)F /Q >nul
if errorlevel 1 exit /b 1
if not exist "%DOSSIER%\journaux\" mkdir "%DOSSIER%\journaux"
if not exist "%DOSSIER%\journaux\" exit /b 1
copy /b /y "%PAQUET%CreationTALV.exe" "%DOSSIER%\CreationTALV.exe" >nul
if errorlevel 1 exit /b 1
rem The account's password alone, for the detection and the monitoring probe.
copy /b /y "%PAQUET%verification.txt" "%DOSSIER%\verification.txt" >nul
if errorlevel 1 exit /b 1

rem cmd's < hands the file's bytes to the program unchanged: no pipe that would re-encode them.
"%DOSSIER%\CreationTALV.exe" /silencieux /remplacer /entree /journal "%DOSSIER%\journaux\talv.log" <"%PAQUET%reglages.txt" >nul
exit /b %errorlevel%

:inconnu
echo CreationTALV : "%DOSSIER%" contient "%INCONNU%", que l'installation n'y a pas mis : rien n'est fait
exit /b 1

rem Notes an entry of the program's folder that the installation does not put there.
:connu
if /i "%~1"=="CreationTALV.exe" exit /b 0
if /i "%~1"=="verification.txt" exit /b 0
if /i "%~1"=="journaux" exit /b 0
set "INCONNU=%~1"
exit /b 0
