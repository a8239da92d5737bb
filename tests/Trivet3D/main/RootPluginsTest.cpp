/*
 * Exercises how the root finds, opens, checks, caches and releases plug-ins, with real shared
 * libraries taken from the test binary folder. Expected log lines are mostly worked out by opening
 * the same files directly with the system loader and are then compared, in full and in order, with
 * what the root logged. A test clears the captured log when just the next call matters. The last
 * two tests go on to the render system a back-end creates and to the order in which its objects
 * are destroyed along with the root.
 */
#include "support/LogCapture.h"
#include "support/RecordingBackend.h"
#include "support/TempFolder.h"

#include "Trivet3D/main/Importer.h"
#include "Trivet3D/main/ImporterPlugin.h"
#include "Trivet3D/main/RendererPlugin.h"
#include "Trivet3D/main/RendererServer.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/main/VersionException.h"
#include "Trivet3D/render_system/BufferManager.h"
#include "Trivet3D/render_system/IndexBuffer.h"
#include "Trivet3D/render_system/WindowRenderer.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <memory>

using Trivet3D::PluginBase;
using Trivet::Utils::Path;

namespace
{
	// Captured error lines start with this prefix, whereas the "Plugin name" lines carry none.
	std::string const ErrorHeader = "***ERROR*** ";

	std::string PluginFile( std::string const & p_strName )
	{
		// The path is compared with logged text, so it has to be joined just as the root joins
		// folder and file: folder, slash, name, ".so".
		return TrivetTest::BinaryFolder() + "/" + p_strName + ".so";
	}

	//! The loader's own text for a library that cannot be opened (the oracle of the logged text).
	std::string OpenError( std::string const & p_strPath )
	{
		// Drops any error still pending, so that the text returned below belongs to this dlopen.
		dlerror();
		void * l_pHandle = dlopen( p_strPath.c_str(), RTLD_NOW | RTLD_LOCAL );

		if ( l_pHandle )
		{
			dlclose( l_pHandle );
			// When the library opens there is no loader error and dlerror() could return null,
			// which must not become a string. This text makes the caller's comparison fail
			// readably instead.
			return "the library opened";
		}

		return dlerror();
	}

	//! What one attempt at binding p_szSymbol in p_strFile logs, the loader itself being the oracle of its
	//! error texts: the "Plugin name" line, then the error line when the file cannot be opened or lacks the
	//! symbol. A bare file name is searched as the loader searches it (sanitizer builds do not search the
	//! engine's folder).
	std::vector< std::string > AttemptLines( std::string const & p_strFile, char const * p_szSymbol, char const * p_szMessage )
	{
		// One line means that the attempt succeeds, two that it fails; callers decide by this
		// size.
		std::vector< std::string > l_arrayReturn{ "Plugin name [" + p_strFile + "]" };
		dlerror();
		void * l_pHandle = dlopen( p_strFile.c_str(), RTLD_NOW | RTLD_LOCAL );

		if ( !l_pHandle )
		{
			l_arrayReturn.push_back( ErrorHeader + "Error encountered while loading plugin [" + p_strFile + "] : " + dlerror() );
		}
		else
		{
			// Clears older errors, so that a failed dlsym is the one reported. The text is copied
			// into the list before dlclose runs.
			dlerror();

			if ( !dlsym( l_pHandle, p_szSymbol ) )
			{
				l_arrayReturn.push_back( ErrorHeader + p_szMessage + dlerror() );
			}

			// Gives back this helper's reference, so that it does not keep the library loaded when
			// the root makes its own attempt.
			dlclose( l_pHandle );
		}

		return l_arrayReturn;
	}

	// The left list is taken by value and appended to, so the operands stay unchanged and a const
	// list can even be added to itself.
	std::vector< std::string > operator+( std::vector< std::string > p_lhs, std::vector< std::string > const & p_rhs )
	{
		p_lhs.insert( p_lhs.end(), p_rhs.begin(), p_rhs.end() );
		return p_lhs;
	}

	// The loader's text is appended directly, hence the trailing separator and space.
	char const * const RegisterMessage = "Error encountered while loading plugin register function : ";

	//! The lines of a successful load of "<name>.so" from the binary folder: the file as given first, then
	//! from the folder when the loader does not find it as given.
	std::vector< std::string > LoadedFromBinaryFolderLines( std::string const & p_strName, char const * p_szSymbol, char const * p_szMessage )
	{
		std::vector< std::string > l_arrayReturn = AttemptLines( p_strName + ".so", p_szSymbol, p_szMessage );

		// More than one line means that the bare file name failed. The second attempt, in the
		// folder, is then expected to succeed and adds just its name line, which gives three lines
		// in all; otherwise the single first line stands.
		if ( l_arrayReturn.size() > 1 )
		{
			l_arrayReturn.push_back( "Plugin name [" + PluginFile( p_strName ) + "]" );
		}

		return l_arrayReturn;
	}

	// This fixture hides the engine's class of the same name inside the tests, so they write
	// Trivet3D::Root in full. The capture is a member: it exists before the root that a test body
	// creates and is still there when that root is destroyed.
	class Root : public ::testing::Test
	{
	protected:
		TrivetTest::LogCapture m_log;
	};
}

TEST_F( Root, LoadsABackEndOnceAndRegistersItsDriverOnce )
{
	Trivet3D::Root l_root;
	// Worked out before the load, while the root does not yet hold the library, so that the loader
	// is asked in the same state the root will find.
	std::vector< std::string > const l_arrayLines = LoadedFromBinaryFolderLines( "RecordingBackend", "RegisterPlugin", RegisterMessage );
	Trivet3D::PluginBasePtr l_pPlugin = l_root.LoadPlugin( PluginBase::eRenderSystem, Path( "RecordingBackend" ), Path( TrivetTest::BinaryFolder() ) );

	ASSERT_NE( nullptr, l_pPlugin );
	EXPECT_EQ( l_arrayLines, m_log.Messages() );
	EXPECT_NE( nullptr, dynamic_cast< Trivet3D::RendererPlugin * >( l_pPlugin.get() ) );
	EXPECT_EQ( PluginBase::eRenderSystem, l_pPlugin->GetType() );
	// Starting from 9.9 proves that the plug-in wrote the 0.5 itself.
	Trivet3D::Version l_required( 9, 9 );
	l_pPlugin->GetRequiredVersion( l_required );
	EXPECT_EQ( Trivet3D::Version( 0, 5 ), l_required );

	Trivet3D::RendererServer & l_server = l_root.GetRendererServer();
	ASSERT_EQ( 1u, l_server.GetRendererCount() );
	ASSERT_NE( nullptr, l_server.GetRenderer( Trivet3D::RendererDriver::eOpenGl3 ) );
	EXPECT_EQ( "Recording Driver", l_server.GetRenderer( Trivet3D::RendererDriver::eOpenGl3 )->GetName() );

	TrivetTest::RecordingLog * l_pCalls = TrivetTest::FindRecordingLog();
	ASSERT_NE( nullptr, l_pCalls );
	// Forgets the registration made by the first load, so the count of 0 below covers the second
	// request alone.
	l_pCalls->Clear();

	m_log.Clear();
	// No folder is needed this time: the plug-in kept from the first load is returned without a
	// new attempt, so nothing is logged and no driver is registered again.
	EXPECT_EQ( l_pPlugin, l_root.LoadPlugin( PluginBase::eRenderSystem, Path( "RecordingBackend" ), Path() ) );
	EXPECT_EQ( 0u, l_pCalls->Count( "RegisterPlugin" ) );
	EXPECT_EQ( 1u, l_server.GetRendererCount() );
	EXPECT_TRUE( m_log.Messages().empty() );
}

TEST_F( Root, RefusesAPluginBuiltForANewerMajorVersion )
{
	Trivet3D::Root l_root;
	std::vector< std::string > const l_arrayLines = LoadedFromBinaryFolderLines( "TooNewPlugin", "RegisterPlugin", RegisterMessage );

	// The second round shows that a refusal leaves nothing behind: a cached plug-in would be
	// returned without an exception and without log lines.
	for ( int l_iAttempt = 0; l_iAttempt < 2; ++l_iAttempt )
	{
		SCOPED_TRACE( l_iAttempt );

		try
		{
			l_root.LoadPlugin( PluginBase::eRenderSystem, Path( "TooNewPlugin" ), Path( TrivetTest::BinaryFolder() ) );
			// Reached when LoadPlugin returns normally; the failure is recorded and the loop goes
			// on.
			ADD_FAILURE() << "no VersionException";
		}
		catch ( Trivet::Resources::ResourceLoadingError const & p_exc )
		{
			// The handler catches the base class, so callers that handle loading errors in general
			// also get this one; the cast then checks the exact type.
			EXPECT_NE( nullptr, dynamic_cast< Trivet3D::VersionException const * >( &p_exc ) );
			EXPECT_EQ( "Expected version [0.6] but got version [1.0] - Incompatible versions", p_exc.GetDescription() );
			EXPECT_STREQ( "Expected version [0.6] but got version [1.0] - Incompatible versions", p_exc.what() );
			EXPECT_EQ( "Trivet3D::Root::LoadPlugin", p_exc.GetFunction() );
			EXPECT_EQ( "Root.cpp", p_exc.GetFilename() );
		}
	}

	// Not kept and never registered: each attempt loads it again.
	EXPECT_EQ( 0u, l_root.GetRendererServer().GetRendererCount() );
	// The refusal itself adds no log line: the two attempts leave just the lines of two successful
	// bindings, one set after the other.
	EXPECT_EQ( l_arrayLines + l_arrayLines, m_log.Messages() );
}

TEST_F( Root, AdmitsANewerMinorVersion )
{
	Trivet3D::Root l_root;
	Trivet3D::PluginBasePtr l_pPlugin = l_root.LoadPlugin( PluginBase::eImporter, Path( "TestImporter" ), Path( TrivetTest::BinaryFolder() ) );

	ASSERT_NE( nullptr, l_pPlugin );
	Trivet3D::Version l_required;
	l_pPlugin->GetRequiredVersion( l_required );
	// The refusal of 1.0 above names 0.6 as the engine's version. Here 0.9 is asked for and the
	// plug-in still loads, so a higher minor number within the same major number is no obstacle.
	EXPECT_EQ( Trivet3D::Version( 0, 9 ), l_required );
}

TEST_F( Root, LogsAMissingEntryPointOncePerAttempt )
{
	// One row gives the kind asked for, the library, the symbol whose lookup fails and the text
	// logged before the loader's own error.
	struct Case
	{
		PluginBase::eTYPE m_eType;
		char const * m_szPlugin;
		char const * m_szSymbol;
		char const * m_szMessage;
	};
	// The rows cover a library with a version function but no entry point for its kind, one
	// without the version function, and a working back-end asked for as an importer.
	Case const l_cases[] =
	{
		{ PluginBase::eRenderSystem, "VersionOnlyPlugin", "RegisterPlugin", "Error encountered while loading plugin register function : " },
		{ PluginBase::eImporter, "VersionOnlyPlugin", "CreateImporter", "Error encountered while loading plugin importer function : " },
		{ PluginBase::eDivider, "VersionOnlyPlugin", "CreateDivider", "Error encountered while loading plugin divider function : " },
		{ PluginBase::eRenderSystem, "NoVersionPlugin", "GetRequiredVersion", "Error encountered while loading plugin version function : " },
		{ PluginBase::eImporter, "RecordingBackend", "CreateImporter", "Error encountered while loading plugin importer function : " },
	};
	std::string const l_strFolder = TrivetTest::BinaryFolder();

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( std::string( l_case.m_szPlugin ) + " " + l_case.m_szSymbol );
		std::string const l_strFile = std::string( l_case.m_szPlugin ) + ".so";
		std::string const l_strJoined = l_strFolder + "/" + l_strFile;
		std::vector< std::string > const l_arrayFirst = AttemptLines( l_strFile, l_case.m_szSymbol, l_case.m_szMessage );
		std::vector< std::string > const l_arraySecond = AttemptLines( l_strJoined, l_case.m_szSymbol, l_case.m_szMessage );
		// Two lines confirm that the joined path fails as well; a single line would mean that the
		// symbol was found and the row tests nothing.
		ASSERT_EQ( 2u, l_arraySecond.size() );
		// A new root for each row keeps plug-ins cached by an earlier row out of the result.
		Trivet3D::Root l_root;

		m_log.Clear();
		// With an empty folder there is one attempt and no closing "Fail" line.
		EXPECT_EQ( nullptr, l_root.LoadPlugin( l_case.m_eType, Path( l_case.m_szPlugin ), Path() ) );
		EXPECT_EQ( l_arrayFirst, m_log.Messages() );

		m_log.Clear();
		EXPECT_EQ( nullptr, l_root.LoadPlugin( l_case.m_eType, Path( l_case.m_szPlugin ), Path( l_strFolder ) ) );
		// With a folder the second attempt and the closing line follow. If the bare name cannot be
		// opened, that makes 2 + 2 + 1 = 5 messages.
		EXPECT_EQ( l_arrayFirst + l_arraySecond + std::vector< std::string >{ ErrorHeader + "Root :: LoadPlugin - Fail" }, m_log.Messages() );
		EXPECT_EQ( 0u, l_root.GetRendererServer().GetRendererCount() );
	}
}

TEST_F( Root, LogsAMissingLibraryOncePerAttempt )
{
	TrivetTest::TempFolder l_folder;
	// The subfolder is not created, so the joined path cannot be opened and both attempts fail in
	// dlopen rather than at a symbol.
	std::string const l_strMissingFolder = l_folder.File( "absent" );
	std::string const l_strJoined = l_strMissingFolder + "/NoSuchPlugin.so";
	Trivet3D::Root l_root;

	m_log.Clear();
	EXPECT_EQ( nullptr, l_root.LoadPlugin( PluginBase::eImporter, Path( "NoSuchPlugin" ), Path( l_strMissingFolder ) ) );
	EXPECT_EQ( ( std::vector< std::string >{
		"Plugin name [NoSuchPlugin.so]",
		ErrorHeader + "Error encountered while loading plugin [NoSuchPlugin.so] : " + OpenError( "NoSuchPlugin.so" ),
		"Plugin name [" + l_strJoined + "]",
		ErrorHeader + "Error encountered while loading plugin [" + l_strJoined + "] : " + OpenError( l_strJoined ),
		ErrorHeader + "Root :: LoadPlugin - Fail" } ), m_log.Messages() );
}

TEST_F( Root, FindsAPluginThatIsOnlyInTheFolder )
{
	TrivetTest::TempFolder l_folder;
	// The copy gets a name of its own, so the bare file name is not found and the folder has to
	// supply the library.
	std::filesystem::copy_file( PluginFile( "TestImporter" ), l_folder.File( "FolderImporter.so" ) );
	std::string const l_strJoined = l_folder.File( "FolderImporter.so" );
	Trivet3D::Root l_root;

	m_log.Clear();
	Trivet3D::PluginBasePtr l_pPlugin = l_root.LoadPlugin( PluginBase::eImporter, Path( "FolderImporter" ), Path( l_folder.Path().string() ) );

	ASSERT_NE( nullptr, l_pPlugin );
	// The plug-in reports the path that was opened, not the name that was asked for.
	EXPECT_EQ( l_strJoined, l_pPlugin->GetFileName() );
	EXPECT_EQ( ( std::vector< std::string >{
		"Plugin name [FolderImporter.so]",
		ErrorHeader + "Error encountered while loading plugin [FolderImporter.so] : " + OpenError( "FolderImporter.so" ),
		"Plugin name [" + l_strJoined + "]" } ), m_log.Messages() );

	// The importer it creates works and is released before the plug-in.
	Trivet3D::ImporterPlugin * l_pImporterPlugin = dynamic_cast< Trivet3D::ImporterPlugin * >( l_pPlugin.get() );
	ASSERT_NE( nullptr, l_pImporterPlugin );
	// Locals are destroyed in reverse order, so the importer goes first, while the library that
	// made it is still held by l_pPlugin.
	std::unique_ptr< Trivet3D::Importer > l_pImporter( l_pImporterPlugin->CreateImporter( nullptr ) );
	ASSERT_NE( nullptr, l_pImporter );
	EXPECT_TRUE( l_pImporter->Import( Path( "models/thing.ase" ) ) );
}

TEST_F( Root, GivesACachedPluginOnlyForItsOwnKind )
{
	Trivet3D::Root l_root;
	Trivet3D::PluginBasePtr l_pImporter = l_root.LoadPlugin( PluginBase::eImporter, Path( "TestImporter" ), Path( TrivetTest::BinaryFolder() ) );
	ASSERT_NE( nullptr, l_pImporter );

	m_log.Clear();
	// The kind is checked against the cached plug-in before any file is tried: each wrong request
	// logs one error and no "Plugin name" line.
	EXPECT_EQ( nullptr, l_root.LoadPlugin( PluginBase::eRenderSystem, Path( "TestImporter" ), Path() ) );
	EXPECT_EQ( nullptr, l_root.LoadPlugin( PluginBase::eDivider, Path( "TestImporter" ), Path() ) );
	EXPECT_EQ( std::vector< std::string >( 2, ErrorHeader + "Root :: LoadPlugin - Plugin [TestImporter] is already loaded as another kind" ), m_log.Messages() );
	EXPECT_EQ( 0u, l_root.GetRendererServer().GetRendererCount() );

	m_log.Clear();
	// The refused requests did not disturb the cached plug-in; the right kind still gets the same
	// object.
	EXPECT_EQ( l_pImporter, l_root.LoadPlugin( PluginBase::eImporter, Path( "TestImporter" ), Path() ) );
	EXPECT_TRUE( m_log.Messages().empty() );
}

TEST_F( Root, LoadsNothingForAnUnknownKind )
{
	Trivet3D::Root l_root;

	// The library exists, yet the missing "Plugin name" line shows that the root gives up on kind
	// 3 before it tries a file.
	EXPECT_EQ( nullptr, l_root.LoadPlugin( PluginBase::eTYPE( 3 ), Path( "RecordingBackend" ), Path( TrivetTest::BinaryFolder() ) ) );
	EXPECT_TRUE( m_log.Messages().empty() );
	EXPECT_EQ( 0u, l_root.GetRendererServer().GetRendererCount() );
}

TEST_F( Root, LoadRendererFailsWithoutALibraryOrADriver )
{
	TrivetTest::TempFolder l_folder;
	std::string const l_strFolder = l_folder.Path().string();
	Trivet3D::Root l_root;

	// No name for type 3: the file tried is ".so".
	m_log.Clear();
	EXPECT_FALSE( l_root.LoadRenderer( Trivet3D::RendererDriver::eDRIVER_TYPE( 3 ), l_strFolder ) );
	EXPECT_EQ( ( std::vector< std::string >{
		"Plugin name [.so]",
		ErrorHeader + "Error encountered while loading plugin [.so] : " + OpenError( ".so" ),
		"Plugin name [" + l_strFolder + "/.so]",
		ErrorHeader + "Error encountered while loading plugin [" + l_strFolder + "/.so] : " + OpenError( l_strFolder + "/.so" ),
		ErrorHeader + "Root :: LoadPlugin - Fail" } ), m_log.Messages() );

	// A back-end that registers no driver: loaded, but there is no driver of the type asked for.
	std::filesystem::copy_file( PluginFile( "DriverlessBackend" ), l_folder.File( "OglCompatBackend.so" ) );
	// The copy has the file name that belongs to eOpenGl2, so the library is found and the false
	// comes from the missing driver.
	EXPECT_FALSE( l_root.LoadRenderer( Trivet3D::RendererDriver::eOpenGl2, l_strFolder ) );
	// Failing to get a driver does not undo the load: the plug-in is still available, while
	// rendering has not started and no render system exists.
	EXPECT_NE( nullptr, l_root.LoadPlugin( PluginBase::eRenderSystem, Path( "OglCompatBackend" ), Path( l_strFolder ) ) );
	EXPECT_FALSE( l_root.IsStarted() );
	EXPECT_EQ( nullptr, Trivet3D::RenderSystem::GetSingletonPtr() );
}

TEST_F( Root, LoadRendererCreatesTheRenderSystemAndStartsRendering )
{
	TrivetTest::TempFolder l_folder;
	// LoadRenderer goes by the name the server gives for the type, so the copy must be called
	// D3d9Backend.so to be found for eDirect3D9.
	std::filesystem::copy_file( TrivetTest::RecordingBackendPath(), l_folder.File( "D3d9Backend.so" ) );
	{
		Trivet3D::Root l_root( 100 );

		ASSERT_TRUE( l_root.LoadRenderer( Trivet3D::RendererDriver::eDirect3D9, l_folder.Path().string() ) );
		EXPECT_TRUE( l_root.IsStarted() );
		ASSERT_NE( nullptr, Trivet3D::RenderSystem::GetSingletonPtr() );
		EXPECT_EQ( l_root.GetSceneManager(), Trivet3D::RenderSystem::GetSingletonPtr()->GetSceneManager() );

		// A copied file is a separate library to the loader, so the log is looked up by the path
		// of this copy.
		TrivetTest::RecordingLog * l_pCalls = TrivetTest::FindRecordingLog( l_folder.File( "D3d9Backend.so" ) );
		ASSERT_NE( nullptr, l_pCalls );
		// The exact list shows the path taken: loading registers the driver, then the driver is
		// told to create the render system, once.
		EXPECT_EQ( ( std::vector< std::string >{ "RegisterPlugin", "Driver::CreateRenderSystem", "RenderSystem::RenderSystem" } ), l_pCalls->Calls() );

		// Asking again keeps the one render system.
		Trivet3D::RenderSystem * l_pRenderSystem = Trivet3D::RenderSystem::GetSingletonPtr();
		m_log.Clear();
		// A repeated request counts as success even though it creates nothing; the warning is the
		// one sign of it.
		EXPECT_TRUE( l_root.LoadRenderer( Trivet3D::RendererDriver::eDirect3D9, l_folder.Path().string() ) );
		EXPECT_EQ( std::vector< std::string >{ "***WARNING*** Root :: LoadRenderer - A render system exists already, none is created by [Recording Driver]" }, m_log.Messages() );
		EXPECT_EQ( l_pRenderSystem, Trivet3D::RenderSystem::GetSingletonPtr() );
		EXPECT_EQ( 1u, l_pCalls->Count( "RenderSystem::RenderSystem" ) );
	}
	// The inner scope has destroyed the root, and the render system must have gone with it.
	EXPECT_EQ( nullptr, Trivet3D::RenderSystem::GetSingletonPtr() );
}

TEST_F( Root, ReleasesWhatTheBackEndMadeBeforeItsDriver )
{
	TrivetTest::RecordingRoot l_recording;
	// This reference is valid until Reset() destroys the root; the log is still read after that.
	Trivet3D::Root & l_root = l_recording.GetRoot();
	TrivetTest::RecordingLog & l_calls = l_recording.Log();

	struct Window : public Trivet3D::FrameTarget
	{
		// The renderer comes from the render system as the window is constructed, so the back-end
		// has to be up first.
		std::shared_ptr< Trivet3D::WindowRenderer > m_pRenderer = Trivet3D::RenderSystem::CreateRenderer< Trivet3D::WindowRenderer >();
		unsigned int GetIndex()const override { return 0; }
		bool PreRender()override { return true; }
		void RenderOneFrame( float const &, bool const & )override {}
		bool PostRender()override { return true; }
	};
	// The root gets the sole pointer to the window, so the window's renderer lives as long as the
	// root keeps it.
	l_root.AddRenderWindow( std::make_shared< Window >() );
	// A buffer the owner let go of while it held a GPU object, and one still owned.
	std::shared_ptr< Trivet3D::IndexBuffer > l_pHeld = Trivet3D::RenderSystem::CreateIndexBuffer();
	// The returned pointer is gone at the end of this statement, yet the count below is still 2:
	// the manager itself keeps an initialised buffer until it can be cleaned up.
	Trivet3D::RenderSystem::CreateIndexBuffer()->Initialise( Trivet3D::eBufferStatic );
	ASSERT_EQ( 2u, Trivet3D::BufferManager::GetBufferCount< unsigned int >() );

	// The root never rendered: its destructor still empties the buffer manager before the back-end goes.
	l_calls.Clear();
	l_recording.Reset();
	// One Cleanup and one buffer destructor are expected, since l_pHeld was never initialised and
	// is still owned here. The driver comes last, after the objects it helped to create.
	EXPECT_EQ( ( std::vector< std::string >{ "IndexBuffer::Cleanup", "IndexBuffer::~IndexBuffer",
		"RenderSystem::~RenderSystem", "WindowRenderer::~WindowRenderer", "Driver::~Driver" } ), l_calls.Calls() );
	// The manager also forgets l_pHeld, although the test still owns that buffer.
	EXPECT_EQ( 0u, Trivet3D::BufferManager::GetBufferCount< unsigned int >() );
	EXPECT_EQ( 0u, Trivet3D::BufferManager::GetToDeleteCount< unsigned int >() );
	EXPECT_EQ( nullptr, Trivet3D::RenderSystem::GetSingletonPtr() );
	EXPECT_EQ( nullptr, Trivet3D::Root::GetSingletonPtr() );
}
