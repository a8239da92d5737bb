/*
 * Checks a material as an ordered list of passes: who owns them, how they are drawn, and how the
 * material is written and read. A fixture supplies a recording render root and a manager, and
 * helpers that turn a material into its text or binary form. The loader tests follow a saved file
 * through reading, registration and queueing to the Update that initialises the passes, and check
 * that a failed read leaves the manager untouched. The last test edits the pass list on one thread
 * while another draws it.
 */
#include "MaterialTestHelpers.h"

#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/MaterialLoader.h"
#include "Trivet3D/material/MaterialManager.h"

#include "support/LogCapture.h"
#include "support/RecordingBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace TrivetTest;

namespace
{
	// Gives the engine's class a name of its own, since the fixture below is also called Material.
	typedef Trivet3D::Material Material_t;

	// The manager has no image registry here; the texture unit one test adds carries no image, so
	// none is needed.
	class Material : public ::testing::Test
	{
	protected:
		void SetUp()override
		{
			m_pRecording = std::make_unique< RecordingRoot >();
			m_pManager = std::make_unique< Trivet3D::MaterialManager >( nullptr );
		}

		void TearDown()override
		{
			// Reset in the reverse order of SetUp, so that the recording root is still there when
			// the manager's materials release their renderers.
			m_pManager.reset();
			m_pRecording.reset();
		}

		RecordingLog & Log() { return m_pRecording->Log(); }

		// Checks the result flag here so that callers can compare just the text. EXPECT is used
		// because gtest's fatal assertions cannot be used in a function that returns a value.
		std::string Text( Material_t const & p_material )
		{
			bool l_bResult = false;
			std::string l_strReturn = TextOf( m_folder, p_material, l_bResult );
			EXPECT_TRUE( l_bResult );
			return l_strReturn;
		}

		// Inside the tests this name hides the byte builder class, which is why they spell that
		// one TrivetTest::Bytes.
		std::string Bytes( Material_t const & p_material )
		{
			bool l_bResult = false;
			std::string l_strReturn = BytesOf( m_folder, p_material, l_bResult );
			EXPECT_TRUE( l_bResult );
			return l_strReturn;
		}

		std::unique_ptr< RecordingRoot > m_pRecording;
		std::unique_ptr< Trivet3D::MaterialManager > m_pManager;
		TempFolder m_folder;
	};

	// The text of a pass whose values are all defaults except the diffuse colour, which the caller
	// passes already formatted.
	std::string PassText( char const * p_szDiffuse )
	{
		return std::string( "\tpass\n\t{\n"
			"\t\tambient 0.000000 0.000000 0.000000 1.000000\n"
			"\t\tdiffuse " ) + p_szDiffuse + "\n"
			"\t\temissive 0.000000 0.000000 0.000000 1.000000\n"
			"\t\tspecular 1.000000 1.000000 1.000000 1.000000\n"
			"\t\tshininess 50.000000\n"
			"\t\ttex_base 0.000000 0.000000 0.000000 0.000000\n"
			"\t\tdouble_face false\n"
			"\t\tblend_func none none\n"
			"\t}\n";
	}
}

TEST_F( Material, PassesBelongToTheirMaterial )
{
	Material_t l_none( m_pManager.get(), "none", 0 );
	// A negative pass count is treated as zero, not converted into a huge unsigned number.
	Material_t l_negative( m_pManager.get(), "negative", -3 );
	Material_t l_two( m_pManager.get(), "two", 2 );
	EXPECT_EQ( l_none.GetNbPasses(), 0u );
	EXPECT_EQ( l_negative.GetNbPasses(), 0u );
	ASSERT_EQ( l_two.GetNbPasses(), 2u );
	EXPECT_EQ( l_two.GetPass( 0 )->GetParent(), &l_two );
	EXPECT_EQ( l_two.GetPass( 1 )->GetParent(), &l_two );
	// An index past the end gives an empty pointer, and DestroyPass with the same index returns
	// false and changes nothing.
	EXPECT_FALSE( l_two.GetPass( 2 ) );
	EXPECT_EQ( l_two.GetMaterialManager(), m_pManager.get() );

	Trivet3D::PassPtr l_pSecond = l_two.GetPass( 1 );
	EXPECT_FALSE( l_two.DestroyPass( 2 ) );
	EXPECT_TRUE( l_two.DestroyPass( 0 ) );
	// Passes are numbered by position: with pass 0 gone, the former pass 1 answers to index 0.
	EXPECT_EQ( l_two.GetPass( 0 ), l_pSecond );

	Trivet3D::PassPtr l_pMoved = l_none.CreatePass();
	// AddPass makes the receiving material the parent. One pass was left after the removal, so the
	// count is 2 again.
	l_two.AddPass( l_pMoved );
	EXPECT_EQ( l_pMoved->GetParent(), &l_two );
	EXPECT_EQ( l_two.GetNbPasses(), 2u );
}

TEST_F( Material, TextForm )
{
	Material_t l_empty( m_pManager.get(), "Empty", 0 );
	EXPECT_EQ( Text( l_empty ), "material Empty\n{\n}\n" );

	Material_t l_two( m_pManager.get(), "Two passes", 2 );
	l_two.GetPass( 1 )->SetDiffuse( 0.5f, 0.5f, 0.5f, 1.0f );
	// Passes are separated by one empty line, with none before the closing brace.
	EXPECT_EQ( Text( l_two ), "material Two passes\n{\n" + PassText( "1.000000 1.000000 1.000000 1.000000" ) + "\n" + PassText( "0.500000 0.500000 0.500000 1.000000" ) + "}\n" );

	bool l_bResult = false;
	// The loader takes a shared pointer, so the stack object is copied into one. It must write the
	// same text as the material does itself.
	Trivet3D::MaterialPtr l_pShared = std::make_shared< Material_t >( l_empty );
	Trivet3D::MaterialLoader l_loader;
	EXPECT_EQ( WrittenBy( m_folder, [&]( Trivet::Utils::File & p_file ) { return l_loader.SaveToFile( p_file, l_pShared ); }, l_bResult ), "material Empty\n{\n}\n" );
	EXPECT_TRUE( l_bResult );
}

TEST_F( Material, PassesDrawInOrder )
{
	Material_t l_material( m_pManager.get(), "m", 2 );
	l_material.Initialise();
	// Calling Initialise directly does the work at once, one renderer call per pass, without going
	// through the manager's queue.
	EXPECT_EQ( Log().Count( "PassRenderer::Initialise" ), 2u );
	std::vector< Trivet3D::PassRenderer * > l_renderers = { l_material.GetPass( 0 )->GetRenderer().get(), l_material.GetPass( 1 )->GetRenderer().get() };
	Log().Clear();
	l_material.Render( Trivet3D::eTriangleFan );
	l_material.EndRender();
	l_material.Render2D();
	// The number is the topology passed to Render, 4 for eTriangleFan. These entries do not say
	// which pass they came from, so the check after this one makes sure that the two passes have
	// separate renderers.
	EXPECT_EQ( Log().Calls(), ( std::vector< std::string >{ "PassRenderer::Render 4", "PassRenderer::Render 4", "PassRenderer::EndRender", "PassRenderer::EndRender", "PassRenderer::Render2D", "PassRenderer::Render2D" } ) );
	EXPECT_NE( l_renderers[0], l_renderers[1] );
}

TEST_F( Material, BinaryFormRoundTripAppendsPasses )
{
	Material_t l_material( m_pManager.get(), "Stone", 2 );
	l_material.GetPass( 1 )->SetShininess( 7.0f );
	bool l_bResult = false;
	std::string const l_strPass0 = BytesOf( m_folder, *l_material.GetPass( 0 ), l_bResult );
	std::string const l_strPass1 = BytesOf( m_folder, *l_material.GetPass( 1 ), l_bResult );
	std::string const l_strSaved = Bytes( l_material );
	// Layout: the name with its length in front, the number of passes, then the bytes of each pass
	// in order with nothing between them.
	EXPECT_EQ( l_strSaved, TrivetTest::Bytes().Str( "Stone" ).U32( 2 ).Append( l_strPass0 ).Append( l_strPass1 ).Get() );

	// Starts with another name and one pass of its own. Load replaces the name but appends the
	// passes, so 1 + 2 = 3, and the saved pass 1 with shininess 7 ends up at index 2.
	Material_t l_loaded( nullptr, "old", 1 );
	ASSERT_TRUE( LoadFrom( m_folder, l_strSaved, [&]( Trivet::Utils::File & p_file ) { return l_loaded.Load( p_file ); } ) );
	EXPECT_EQ( l_loaded.GetName(), "Stone" );
	ASSERT_EQ( l_loaded.GetNbPasses(), 3u );
	EXPECT_EQ( l_loaded.GetPass( 2 )->GetShininess(), 7.0f );
	EXPECT_EQ( l_loaded.GetPass( 2 )->GetParent(), &l_loaded );
}

TEST_F( Material, LoaderReadsOneMaterialWithItsOwnPasses )
{
	LogCapture l_log;
	Material_t l_source( m_pManager.get(), "Brick", 2 );
	l_source.GetPass( 0 )->SetShininess( 2.0f );
	std::string const l_strPath = m_folder.Write( "brick.bin", Bytes( l_source ) );
	Trivet3D::MaterialLoader l_loader;

	Trivet3D::MaterialPtr l_pLoaded = l_loader.LoadFromFile( m_pManager.get(), l_strPath );
	ASSERT_TRUE( l_pLoaded );
	EXPECT_EQ( l_pLoaded->GetName(), "Brick" );
	// Exactly the 2 passes of the file: a freshly registered material gets no extra pass from the
	// loader, unlike the direct Load above, which adds to what is there.
	ASSERT_EQ( l_pLoaded->GetNbPasses(), 2u );
	EXPECT_EQ( l_pLoaded->GetPass( 0 )->GetShininess(), 2.0f );
	EXPECT_EQ( l_pLoaded->GetPass( 0 )->GetParent(), l_pLoaded.get() );
	EXPECT_EQ( m_pManager->GetElementByName( "Brick" ), l_pLoaded );
	EXPECT_TRUE( m_pManager->IsQueued( "Brick" ) );
	// The name is read before the material is created, hence this order of messages.
	EXPECT_EQ( l_log.Messages(), ( std::vector< std::string >{ "Reading material Brick", "Material Brick created" } ) );

	// A second load of the name adds its passes to the registered material, which waits for the render
	// thread again so that the new passes are initialised.
	m_pManager->Update();
	EXPECT_FALSE( m_pManager->IsQueued( "Brick" ) );
	l_log.Clear();
	EXPECT_EQ( l_loader.LoadFromFile( m_pManager.get(), l_strPath ), l_pLoaded );
	// The 2 registered passes plus the 2 just read.
	EXPECT_EQ( l_pLoaded->GetNbPasses(), 4u );
	EXPECT_EQ( l_log.Messages(), ( std::vector< std::string >{ "Reading material Brick", "Can't create Material Brick, already exists" } ) );
	EXPECT_TRUE( m_pManager->IsQueued( "Brick" ) );
	Log().Clear();
	m_pManager->Update();
	// All 4 passes are initialised, including the 2 that already were: the queue holds whole
	// materials, not single passes.
	EXPECT_EQ( Log().Count( "PassRenderer::Initialise" ), 4u );
}

TEST_F( Material, AFailedLoadRegistersNothing )
{
	LogCapture l_log;
	Material_t l_source( m_pManager.get(), "Glass", 1 );
	// The unit makes the saved form longer, so the cuts below also fall inside a pass's unit data.
	l_source.GetPass( 0 )->AddTextureUnit();
	std::string const l_strSaved = Bytes( l_source );
	Trivet3D::MaterialLoader l_loader;

	for ( std::size_t l_uiLength = 0; l_uiLength < l_strSaved.size(); ++l_uiLength )
	{
		SCOPED_TRACE( "length " + std::to_string( l_uiLength ) );
		l_log.Clear();
		std::string const l_strPath = m_folder.Write( "glass.bin", l_strSaved.substr( 0, l_uiLength ) );
		EXPECT_FALSE( l_loader.LoadFromFile( m_pManager.get(), l_strPath ) );
		// Registration has to wait until the whole file has been read; otherwise a cut late in the
		// file would leave a half-filled "Glass" registered or queued.
		EXPECT_EQ( m_pManager->GetElementCount(), 0u );
		EXPECT_EQ( m_pManager->GetQueuedCount(), 0u );
		ASSERT_FALSE( l_log.Messages().empty() );
		EXPECT_EQ( l_log.Messages().back(), "***ERROR*** MaterialLoader :: LoadFromFile - Can't read a material from " + l_strPath );
	}

	// A valid name followed by 0x7FFFFFFF passes and no data for them. The load must fail and
	// register nothing.
	std::string const l_strAbsurd = m_folder.Write( "absurd.bin", TrivetTest::Bytes().Str( "Glass" ).U32( 0x7FFFFFFFu ).Get() );
	EXPECT_FALSE( l_loader.LoadFromFile( m_pManager.get(), l_strAbsurd ) );
	EXPECT_EQ( m_pManager->GetElementCount(), 0u );

	l_log.Clear();
	std::string const l_strMissing = m_folder.File( "missing.bin" );
	Trivet3D::MaterialPtr l_pMissing;
	// A file that cannot be opened is reported by an empty pointer and one message; no exception
	// may reach the caller.
	EXPECT_NO_THROW( l_pMissing = l_loader.LoadFromFile( m_pManager.get(), l_strMissing ) );
	EXPECT_FALSE( l_pMissing );
	EXPECT_EQ( l_log.Messages(), std::vector< std::string >{ "***ERROR*** MaterialLoader :: LoadFromFile - Impossible de charger le fichier " + l_strMissing } );
}

// A registered material takes passes on the host's thread (a script block of its name, a loaded file) while
// the render thread draws it, both through the material and pass by pass as a submesh does.
TEST_F( Material, PassesChangeWhileTheRenderThreadDraws )
{
	// The first pass stays for the whole test, so the render thread always has something to draw
	// and the last checks have a known result.
	Material_t l_material( m_pManager.get(), "m", 1 );
	std::atomic< bool > l_bStop{ false };
	std::atomic< unsigned int > l_uiFrames{ 0 };
	std::thread l_render( [&]()
	{
		while ( !l_bStop )
		{
			l_material.Render( Trivet3D::eTriangles );
			l_material.EndRender();

			for ( unsigned int i = 0; i < l_material.GetNbPasses(); ++i )
			{
				// The pass may be destroyed between reading the count and asking for it, so an
				// empty pointer is normal here. Once obtained, the shared pointer keeps the pass
				// alive until it has been drawn and ended.
				if ( Trivet3D::PassPtr l_pPass = l_material.GetPass( i ) )
				{
					l_pPass->Render( Trivet3D::eTriangles );
					l_pPass->EndRender();
				}
			}

			++l_uiFrames;
		}
	} );

	for ( int l_iRound = 0; l_iRound < 40; ++l_iRound )
	{
		// Each turn adds 2 passes, one made outside and handed over, one made by the material: 1 +
		// 32 = 33 at the peak of a round.
		for ( int i = 0; i < 16; ++i )
		{
			l_material.AddPass( std::make_shared< Trivet3D::Pass >() );
			l_material.CreatePass();
		}

		// This is the only thread that edits the list, so the count it reads is still right when
		// the last pass is destroyed.
		while ( l_material.GetNbPasses() > 1 )
		{
			EXPECT_TRUE( l_material.DestroyPass( l_material.GetNbPasses() - 1 ) );
		}

		// The render thread records several calls per frame, so the log is emptied each round to
		// keep it from growing throughout the test.
		Log().Clear();
	}

	l_bStop = true;
	l_render.join();
	EXPECT_GT( l_uiFrames, 0u );
	EXPECT_EQ( l_material.GetNbPasses(), 1u );
	EXPECT_EQ( l_material.GetPass( 0 )->GetParent(), &l_material );
}
