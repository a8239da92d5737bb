/*
 * Checks the material manager: registration by name, the queue of materials waiting for
 * initialisation, deferred deletion, and the text, binary and script forms of the registry. The
 * tests share a fixture that puts a manager on a recording render root, so work done by the
 * renderers can be read back from a log as call names. A typical test fills the registry and the
 * queue through host-side calls, lets Update do the render-side work, then compares counts,
 * messages and recorded calls. File forms are written to a temporary folder and read back, mostly
 * into a second manager. The last test runs the host calls and Update on two threads at once.
 */
#include "MaterialTestHelpers.h"

#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/material/ShaderManager.h"
#include "Trivet3D/scene/SceneManager.h"

#include "support/LogCapture.h"
#include "support/RecordingBackend.h"

#include "trivetutils/Image.h"
#include "trivetutils/ImageManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace TrivetTest;

namespace
{
	// The fixture below has the same name as the engine's class, so the class needs a second name
	// that the tests can use without ambiguity.
	typedef Trivet3D::MaterialManager Manager_t;
	using Trivet3D::MaterialPtr;

	// Gives each test a fresh recording root, image registry, manager and temporary folder. The
	// manager keeps a pointer to m_images, so m_images has to outlive it; TearDown ensures this by
	// resetting the manager explicitly.
	class MaterialManager : public ::testing::Test
	{
	protected:
		void SetUp()override
		{
			m_pRecording = std::make_unique< RecordingRoot >();
			// Built after the recording root and given the fixture's image registry. The log is
			// cleared last, so a test that compares the whole message list sees just its own
			// messages.
			m_pManager = std::make_unique< Manager_t >( nullptr, &m_images );
			m_log.Clear();
		}

		void TearDown()override
		{
			// The manager goes before the root: releasing its materials destroys pass renderers,
			// and those destructors are recorded in the root's log.
			m_pManager.reset();
			m_pRecording.reset();
		}

		RecordingLog & Log() { return m_pRecording->Log(); }

		std::vector< Trivet::String > Names()
		{
			// The filler entry proves that GetMaterialNames replaces what the vector held. If it
			// appended, each list compared through this helper would start with "stale".
			std::vector< Trivet::String > l_arrayNames{ "stale" };
			m_pManager->GetMaterialNames( l_arrayNames );
			return l_arrayNames;
		}

		LogCapture m_log;
		std::unique_ptr< RecordingRoot > m_pRecording;
		Trivet::Resources::ImageManager m_images;
		std::unique_ptr< Manager_t > m_pManager;
		TempFolder m_folder;
	};
}

TEST_F( MaterialManager, CreatingANameTwiceGivesTheRegisteredMaterial )
{
	MaterialPtr l_pFirst = m_pManager->CreateMaterial( "Wood", 2 );
	// The name is taken, so the 5 is ignored: the caller gets the registered material with its 2
	// passes and a message saying so.
	MaterialPtr l_pSecond = m_pManager->CreateMaterial( "Wood", 5 );
	EXPECT_EQ( l_pFirst, l_pSecond );
	EXPECT_EQ( l_pFirst->GetNbPasses(), 2u );
	// Two CreateMaterial calls for the name give a count of 2, while the registry still has one
	// element.
	EXPECT_EQ( l_pFirst->GetRefCount(), 2 );
	EXPECT_EQ( m_pManager->GetElementCount(), 1u );
	EXPECT_EQ( m_log.Messages(), ( std::vector< std::string >{ "Material Wood created", "Can't create Material Wood, already exists" } ) );
	EXPECT_EQ( m_pManager->CreateMaterial( "Bare", 0 )->GetNbPasses(), 0u );
	// Names come out in sorted order, not in order of creation: "Bare" was made after "Wood" and
	// is listed first.
	EXPECT_EQ( Names(), ( std::vector< Trivet::String >{ "Bare", "Wood" } ) );
	EXPECT_TRUE( m_pManager->GetShaderManager() );
}

TEST_F( MaterialManager, TheQueueHoldsOneMaterialPerName )
{
	// Not registered, queued first: CreateMaterial of the name replaces it in the queue.
	MaterialPtr l_pLoose = std::make_shared< Trivet3D::Material >( m_pManager.get(), "Shared name", 3 );
	// The three materials of this name have 3, 1 and 2 passes, so the number of pass
	// initialisations later tells which of them was in the queue.
	m_pManager->SetToInitialise( l_pLoose );
	MaterialPtr l_pCreated = m_pManager->CreateMaterial( "Shared name", 1 );
	// A second material of a queued name is ignored.
	m_pManager->SetToInitialise( std::make_shared< Trivet3D::Material >( m_pManager.get(), "Shared name", 2 ) );
	// Null is accepted in both the shared and the plain pointer form, and adds nothing to the
	// queue.
	m_pManager->SetToInitialise( MaterialPtr() );
	m_pManager->SetToInitialise( static_cast< Trivet3D::Material * >( nullptr ) );
	// A material no shared pointer holds cannot wait in the queue.
	Trivet3D::Material l_onStack( m_pManager.get(), "On stack", 1 );
	m_pManager->SetToInitialise( &l_onStack );
	EXPECT_EQ( m_pManager->GetQueuedCount(), 1u );

	Log().Clear();
	m_pManager->Update();
	// One initialisation means the created material was queued: the loose one would have given 3,
	// the later one 2.
	EXPECT_EQ( Log().Count( "PassRenderer::Initialise" ), 1u );
	EXPECT_EQ( m_pManager->GetQueuedCount(), 0u );
	Log().Clear();
	// The first Update emptied the queue, so a second one makes no back-end call at all.
	m_pManager->Update();
	EXPECT_TRUE( Log().Calls().empty() );

	// A plain pointer to a shared material is queued under its name.
	m_pManager->SetToInitialise( l_pLoose.get() );
	EXPECT_TRUE( m_pManager->IsQueued( "Shared name" ) );
	m_pManager->Update();
	// The log was last cleared before the idle Update, so these 3 are the passes of l_pLoose. The
	// queue goes by name but initialises the very object it was given, here not the 1-pass
	// material registered under that name.
	EXPECT_EQ( Log().Count( "PassRenderer::Initialise" ), 3u );
}

TEST_F( MaterialManager, UpdateInitialisesOnTheThreadThatCallsIt )
{
	m_pManager->CreateMaterial( "a", 1 );
	m_pManager->CreateMaterial( "b", 2 );
	// Dropping what creation recorded leaves just the entries of Update: 1 pass of "a" plus 2 of
	// "b" make the 3 expected below.
	Log().Clear();
	std::thread::id l_renderThread;
	std::thread l_thread( [&]()
	{
		l_renderThread = std::this_thread::get_id();
		m_pManager->Update();
	} );
	// Joining first makes both l_renderThread and the recorded entries final before this thread
	// reads them.
	l_thread.join();
	std::vector< RecordedCall > l_entries = Log().Entries();
	ASSERT_EQ( l_entries.size(), 3u );

	for ( RecordedCall const & l_entry : l_entries )
	{
		EXPECT_EQ( l_entry.m_strCall, "PassRenderer::Initialise" );
		EXPECT_EQ( l_entry.m_threadId, l_renderThread );
	}
}

TEST_F( MaterialManager, TheDefaultMaterialSurvivesClear )
{
	// The default material does not exist until Initialise is called, so a caller must be ready
	// for an empty pointer before that.
	EXPECT_FALSE( m_pManager->GetDefaultMaterial() );
	m_pManager->Initialise();
	MaterialPtr l_pDefault = m_pManager->GetDefaultMaterial();
	ASSERT_TRUE( l_pDefault );
	EXPECT_EQ( l_pDefault->GetName(), "DefaultMaterial" );
	ASSERT_EQ( l_pDefault->GetNbPasses(), 1u );
	EXPECT_TRUE( l_pDefault->GetPass( 0 )->IsDoubleFace() );
	// Initialise readies the default's single pass at once, with no Update needed.
	EXPECT_EQ( Log().Count( "PassRenderer::Initialise" ), 1u );
	// The default material is kept apart from the registry, which is why it has no entry among the
	// names.
	EXPECT_TRUE( Names().empty() );

	// Held weakly, so that the test itself does not keep the material alive and expired() can show
	// that the manager let go of it.
	std::weak_ptr< Trivet3D::Material > l_pQueued = m_pManager->CreateMaterial( "Queued", 1 );
	EXPECT_TRUE( m_pManager->IsQueued( "Queued" ) );
	m_pManager->Clear();
	// Neither the registry nor the queue holds it any more: Update has nothing left to touch.
	EXPECT_TRUE( l_pQueued.expired() );
	EXPECT_EQ( m_pManager->GetQueuedCount(), 0u );
	m_pManager->Update();
	// The same object is still there after Clear, not a new one made under the default's name.
	EXPECT_EQ( m_pManager->GetDefaultMaterial(), l_pDefault );
	EXPECT_EQ( m_pManager->GetDefaultMaterial()->GetNbPasses(), 1u );
}

TEST_F( MaterialManager, DeleteAllHandsEverythingToTheNextUpdate )
{
	m_pManager->Initialise();
	std::weak_ptr< Trivet3D::Material > l_pA = m_pManager->CreateMaterial( "a", 1 );
	std::weak_ptr< Trivet3D::Material > l_pB = m_pManager->CreateMaterial( "b", 1 );
	std::weak_ptr< Trivet3D::Material > l_pDefault = m_pManager->GetDefaultMaterial();
	// Initialises "a" and "b" and empties the queue, so the next Update has nothing but the
	// deletions to do.
	m_pManager->Update();

	m_pManager->DeleteAll();
	EXPECT_EQ( m_pManager->GetElementCount(), 0u );
	// The two registered materials plus the default make 3. DeleteAll takes the default as well,
	// where Clear leaves it.
	EXPECT_EQ( m_pManager->GetDeletionCount(), 3u );
	EXPECT_FALSE( m_pManager->GetDefaultMaterial() );
	// Still alive at this point: DeleteAll only moves the materials to a waiting list, since their
	// renderers must be destroyed by the thread that calls Update.
	EXPECT_FALSE( l_pA.expired() );
	EXPECT_FALSE( l_pDefault.expired() );

	Log().Clear();
	m_pManager->Update();
	EXPECT_TRUE( l_pA.expired() );
	EXPECT_TRUE( l_pB.expired() );
	EXPECT_TRUE( l_pDefault.expired() );
	// Three materials of one pass each, so three pass renderers are destroyed, all of them inside
	// Update.
	EXPECT_EQ( Log().Count( "PassRenderer::~PassRenderer" ), 3u );
}

TEST_F( MaterialManager, TextOfTheRegistry )
{
	bool l_bResult = false;
	// An empty registry writes no text and still counts as a success.
	EXPECT_EQ( TextOf( m_folder, *m_pManager, l_bResult ), "" );
	EXPECT_TRUE( l_bResult );

	m_pManager->Initialise();
	m_pManager->CreateMaterial( "Zinc", 1 )->GetPass( 0 )->SetShininess( 1.0f );
	m_pManager->CreateMaterial( "Amber", 1 );
	// The text of one pass with default values; "%s" marks the shininess, the one value that
	// differs between the two materials, and is replaced as a plain two-character substring.
	std::string const l_strPass = "\tpass\n\t{\n"
		"\t\tambient 0.000000 0.000000 0.000000 1.000000\n"
		"\t\tdiffuse 1.000000 1.000000 1.000000 1.000000\n"
		"\t\temissive 0.000000 0.000000 0.000000 1.000000\n"
		"\t\tspecular 1.000000 1.000000 1.000000 1.000000\n"
		"\t\tshininess %s\n"
		"\t\ttex_base 0.000000 0.000000 0.000000 0.000000\n"
		"\t\tdouble_face false\n"
		"\t\tblend_func none none\n"
		"\t}\n";
	std::string l_strAmber = l_strPass;
	l_strAmber.replace( l_strAmber.find( "%s" ), 2, "50.000000" );
	std::string l_strZinc = l_strPass;
	l_strZinc.replace( l_strZinc.find( "%s" ), 2, "1.000000" );
	// "Amber" precedes "Zinc" although it was created later. One empty line separates the
	// materials, none follows the last, and the default material made by Initialise is not
	// written.
	EXPECT_EQ( TextOf( m_folder, *m_pManager, l_bResult ), "material Amber\n{\n" + l_strAmber + "}\n\nmaterial Zinc\n{\n" + l_strZinc + "}\n" );
	EXPECT_TRUE( l_bResult );
}

TEST_F( MaterialManager, BinaryRegistryRoundTrip )
{
	m_pManager->CreateMaterial( "one", 1 );
	m_pManager->CreateMaterial( "three", 3 )->GetPass( 2 )->SetShininess( 9.0f );
	bool l_bResult = false;
	std::string const l_strSaved = BytesOf( m_folder, *m_pManager, l_bResult );
	EXPECT_TRUE( l_bResult );
	// The file starts with the number of materials, followed by the first material's name: 4 bytes
	// of length and the 3 letters of "one", hence the 7 bytes compared next.
	EXPECT_EQ( l_strSaved.substr( 0, 4 ), TrivetTest::Bytes().U32( 2 ).Get() );
	EXPECT_EQ( l_strSaved.substr( 4, 7 ), TrivetTest::Bytes().Str( "one" ).Get() );

	m_log.Clear();
	Manager_t l_loaded( nullptr, &m_images );
	ASSERT_TRUE( LoadFrom( m_folder, l_strSaved, [&]( Trivet::Utils::File & p_file ) { return l_loaded.Load( p_file ); } ) );
	std::vector< Trivet::String > l_arrayNames;
	l_loaded.GetMaterialNames( l_arrayNames );
	EXPECT_EQ( l_arrayNames, ( std::vector< Trivet::String >{ "one", "three" } ) );
	EXPECT_EQ( l_loaded.GetElementByName( "one" )->GetNbPasses(), 1u );
	ASSERT_EQ( l_loaded.GetElementByName( "three" )->GetNbPasses(), 3u );
	// Pass 2 is the last of three, so finding its 9.0 there shows that the passes before it were
	// read to their exact ends.
	EXPECT_EQ( l_loaded.GetElementByName( "three" )->GetPass( 2 )->GetShininess(), 9.0f );
	// Load registers the materials without queueing them, and logs no creation message either.
	EXPECT_EQ( l_loaded.GetQueuedCount(), 0u );
	EXPECT_TRUE( m_log.Messages().empty() );

	// A registered name keeps its material; the loaded one is dropped.
	MaterialPtr l_pKept = m_pManager->GetElementByName( "one" );
	ASSERT_TRUE( LoadFrom( m_folder, l_strSaved, [&]( Trivet::Utils::File & p_file ) { return m_pManager->Load( p_file ); } ) );
	EXPECT_EQ( m_pManager->GetElementByName( "one" ), l_pKept );
	EXPECT_EQ( m_pManager->GetElementCount(), 2u );
}

TEST_F( MaterialManager, BadRegistryFilesFailCleanly )
{
	m_pManager->CreateMaterial( "only", 1 );
	bool l_bResult = false;
	std::string const l_strSaved = BytesOf( m_folder, *m_pManager, l_bResult );

	// Tries each proper prefix of a valid file, from 0 bytes up to one byte short, so the cut
	// falls inside each field in turn.
	for ( std::size_t l_uiLength = 0; l_uiLength < l_strSaved.size(); ++l_uiLength )
	{
		SCOPED_TRACE( "length " + std::to_string( l_uiLength ) );
		m_log.Clear();
		Manager_t l_loaded( nullptr );
		EXPECT_FALSE( LoadFrom( m_folder, l_strSaved.substr( 0, l_uiLength ), [&]( Trivet::Utils::File & p_file ) { return l_loaded.Load( p_file ); } ) );
		EXPECT_EQ( l_loaded.GetElementCount(), 0u );
		// Fatal on purpose: back() on an empty vector would be undefined behaviour.
		ASSERT_FALSE( m_log.Messages().empty() );
		// rfind with position 0 matches only at the start, which makes it a prefix test; the end
		// of the message depends on the file. The manager's own message is expected last.
		EXPECT_EQ( m_log.Messages().back().rfind( "***ERROR*** MaterialManager :: Load - Can't read the materials of ", 0 ), 0u );
	}

	m_log.Clear();
	Manager_t l_loaded( nullptr );
	// The largest 32-bit count with almost no data behind it. The first message has to quote it as
	// 4294967295, so the count is treated as unsigned.
	EXPECT_FALSE( LoadFrom( m_folder, TrivetTest::Bytes().U32( 0xFFFFFFFFu ).U32( 0 ).Get(), [&]( Trivet::Utils::File & p_file ) { return l_loaded.Load( p_file ); } ) );
	EXPECT_EQ( m_log.Messages().front().rfind( "***ERROR*** MaterialManager :: Load - 4294967295 materials announced", 0 ), 0u );
}

TEST_F( MaterialManager, ImagesComeFromTheGivenRegistry )
{
	std::string const l_strPath = m_folder.Write( "grain.bmp", BmpBytes( 4, 2 ) );
	std::shared_ptr< Trivet::Resources::Image > l_pImage = m_pManager->CreateImage( l_strPath );
	ASSERT_TRUE( l_pImage );
	EXPECT_EQ( l_pImage->GetWidth(), 4u );
	// The path is also the name in the registry, which is why the second CreateImage below returns
	// the same image.
	EXPECT_EQ( m_images.GetElementByName( l_strPath ), l_pImage );
	EXPECT_EQ( m_pManager->CreateImage( l_strPath ), l_pImage );

	m_log.Clear();
	// A manager built without an image registry gives back an empty pointer and an error naming
	// the path.
	Manager_t l_without( nullptr );
	EXPECT_FALSE( l_without.CreateImage( l_strPath ) );
	EXPECT_EQ( m_log.Messages(), std::vector< std::string >{ "***ERROR*** MaterialManager :: CreateImage - No image registry to load " + l_strPath } );
}

TEST_F( MaterialManager, ReadsAMaterialFileThroughTheScriptParser )
{
	// Read needs a scene named "MainScene", so this test takes the manager owned by a scene
	// manager instead of the fixture's own.
	Trivet3D::SceneManager l_sceneManager;
	Trivet3D::MaterialManager & l_materials = *l_sceneManager.GetMaterialManager();
	std::string const l_strPath = m_folder.Write( "scene.tmtl", "material m\n{\n\tpass\n\t{\n\t}\n}\n" );

	{
		// Without "MainScene" to merge into, the read reports failure.
		Trivet::Utils::File l_file( m_folder.Write( "other.tmtl", "material other\n{\n}\n" ), Trivet::Utils::File::eRead );
		EXPECT_FALSE( l_materials.Read( l_file ) );
	}

	l_sceneManager.CreateScene( "MainScene" );
	Trivet::Utils::File l_file( l_strPath, Trivet::Utils::File::eRead );
	EXPECT_TRUE( l_materials.Read( l_file ) );
	ASSERT_TRUE( l_materials.HasElement( "m" ) );
	EXPECT_EQ( 1u, l_materials.GetElement( "m" )->GetNbPasses() );
	l_sceneManager.ClearScenes();
}

TEST_F( MaterialManager, HostAndRenderThreadsMayMeet )
{
	// Must come before the thread starts, because the loop expects a default material on each
	// turn.
	m_pManager->Initialise();
	std::atomic< bool > l_bStop{ false };
	std::thread l_render( [&]()
	{
		while ( !l_bStop )
		{
			m_pManager->Update();
			// The local shared pointer keeps the material alive while it is being looked at,
			// whatever the host does meanwhile.
			MaterialPtr l_pDefault = m_pManager->GetDefaultMaterial();
			EXPECT_TRUE( l_pDefault );
		}
	} );

	// 20 rounds of 10 materials: each is queued by its creation and again by hand, then Clear
	// drops the round while Update may be working on it.
	for ( int l_iRound = 0; l_iRound < 20; ++l_iRound )
	{
		for ( int i = 0; i < 10; ++i )
		{
			MaterialPtr l_pMaterial = m_pManager->CreateMaterial( "m" + std::to_string( i ), 1 );
			m_pManager->SetToInitialise( l_pMaterial );
		}

		m_pManager->Clear();
	}

	// The loop ends only on this flag, so it has to be set before join, which would otherwise wait
	// for ever.
	l_bStop = true;
	l_render.join();
	EXPECT_EQ( m_pManager->GetElementCount(), 0u );
}
