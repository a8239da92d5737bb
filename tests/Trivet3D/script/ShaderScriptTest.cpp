/*
 * Checks that shader blocks in a material script turn into programs, stages and variables on the
 * material's pass, and that refused lines are reported with their line number. The fixture writes
 * a script to a temporary folder, parses it against a render system whose shader objects compile
 * and link without a graphics back-end, then looks at the log and at the program found through the
 * material manager. Scripts are built from nested string helpers with fixed line offsets, which
 * the expected reports count on. The geometry shader switch is static, so the render system resets
 * it at both ends of its life.
 */
#include "OrphanDirectives.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include "Trivet3D/material/CgMatrixFrameVariable.h"
#include "Trivet3D/material/CgOneFrameVariable.h"
#include "Trivet3D/material/CgPointFrameVariable.h"
#include "Trivet3D/material/CgShaderObject.h"
#include "Trivet3D/material/CgShaderProgram.h"
#include "Trivet3D/material/GlslShaderObject.h"
#include "Trivet3D/material/GlslShaderProgram.h"
#include "Trivet3D/material/HlslShaderObject.h"
#include "Trivet3D/material/HlslShaderProgram.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/material/MatrixFrameVariable.h"
#include "Trivet3D/material/OneFrameVariable.h"
#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/PointFrameVariable.h"
#include "Trivet3D/material/ShaderManager.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/script/SceneFileParser.h"
#include "Trivet3D/script/SceneFileParser_Shader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using Trivet::String;
using Trivet3D::FrameVariable;
using Trivet3D::FrameVariablePtr;
using Trivet3D::SceneFileContext;
using Trivet3D::SceneFileContextPtr;
using Trivet3D::eSHADER_PROGRAM_TYPE;

namespace
{
	// Builds the whole log line, since the tests compare reports for equality and not by a part of
	// the text. Lines count from 1 at the top of the script, so the first line inside a
	// ProgramScript block is 7.
	std::string Error( int p_iLine, std::string const & p_strText )
	{
		return "Error Line #" + std::to_string( p_iLine ) + " / " + p_strText;
	}

	// The text is the script line without its indentation: a line of four tabs and "file
	// basic.vert" is expected as "file basic.vert".
	std::string Unknown( int p_iLine, std::string const & p_strText )
	{
		return "***WARNING*** Parser not found @ line #" + std::to_string( p_iLine ) + " : " + p_strText;
	}

	// This path must be spelt as the parser spells it, because the first test compares it with
	// what GetFile returns as well as using it to read the sources.
	std::string ShadersFolder()
	{
		return TrivetTest::SourceFolder() + "/tests/data/scripts/shaders";
	}

	//! Stages and programs that compile and link whatever their source, for the three languages.
	template< class Base >
	class TestObject : public Base
	{
	public:
		// The stage type is handed through to the base, so one template serves the vertex,
		// fragment and geometry factories of a language.
		explicit TestObject( eSHADER_PROGRAM_TYPE p_eType )
			: Base( p_eType )
		{
		}

		bool Compile()override
		{
			// Sets the flag that the first test reads back through IsCompiled after Initialise.
			// The "this->" is required: the member comes from a base that depends on the template
			// parameter, and a bare name would not be looked up there.
			this->m_bCompiled = true;
			return true;
		}

		bool CreateProgram()override
		{
			// Reports success with nothing created, which is why DestroyProgram has nothing to
			// release.
			return true;
		}

		void DestroyProgram()override
		{
		}
	};

	// Cg stages need Bind and Unbind overridden on top of what TestObject covers, so they get a
	// class of their own. The inherited constructor still takes the stage type.
	class TestCgObject : public TestObject< Trivet3D::CgShaderObject >
	{
	public:
		using TestObject< Trivet3D::CgShaderObject >::TestObject;

		void Bind()override
		{
		}

		void Unbind()override
		{
		}
	};

	template< class Base >
	class TestProgram : public Base
	{
	public:
		// The base starts with three empty strings, and the factories drop the strings they are
		// given. Any source a stage has in these tests therefore comes from the script's
		// directives.
		TestProgram()
			: Base( String(), String(), String() )
		{
		}

		bool Link()override
		{
			// Counterpart of the flag in TestObject::Compile: the first test calls Initialise and
			// then expects IsLinked to be true.
			this->m_bLinked = true;
			return true;
		}

		void Begin()override
		{
		}

		void ApplyAllVariables()override
		{
		}

		void End()override
		{
		}
	};

	//! A render system that draws nothing and gives shader stages and programs of the languages it is
	//! told to support; it has no renderers and no buffers.
	class ShaderRenderSystem : public Trivet3D::RenderSystem
	{
	public:
		explicit ShaderRenderSystem( Trivet3D::SceneManager * p_pManager )
			: Trivet3D::RenderSystem( p_pManager )
		{
			// The flag is static and outlives this object. Clearing it here and in the destructor
			// keeps a test that switched geometry shaders on from changing the result of the next
			// one, such as the case that expects no geometry stage.
			sm_useGeometryShaders = false;
		}

		~ShaderRenderSystem()override
		{
			sm_useGeometryShaders = false;
		}

		// Call this after the fixture is built, because the constructor clears the flag, and
		// before the parse, because the script's geometry_program block depends on it.
		static void SetGeometryShaders( bool p_bValue )
		{
			sm_useGeometryShaders = p_bValue;
		}

		void Initialise()override {}
		void Delete()override {}
		void RenderAmbientLight( Trivet::Math::Colour const & )override {}
		int LockLight()override { return -1; }
		void UnlockLight( int )override {}
		void DrawIndexedPrimitives( Trivet3D::ePRIMITIVE_TYPE, unsigned int, unsigned int, unsigned int, unsigned int )override {}

		// Set one of these to false before parsing to play a back-end without that language: the
		// matching program factory then returns null. The stage factories do not look at them.
		bool m_bGlsl = true;
		bool m_bHlsl = true;
		bool m_bCg = true;
		//! Every program made, kept as a back-end keeps its programs.
		std::vector< Trivet3D::ShaderProgramPtr > m_arrayPrograms;

	protected:
		// The stage factories make a new object per call and fix the stage type themselves. They
		// keep no reference, so a stage lives as long as whoever asked for it holds it.
		std::shared_ptr< Trivet3D::GlslShaderObject > _createGlslVertexShader()override { return std::make_shared< TestObject< Trivet3D::GlslShaderObject > >( Trivet3D::eVertexShader ); }
		std::shared_ptr< Trivet3D::GlslShaderObject > _createGlslFragmentShader()override { return std::make_shared< TestObject< Trivet3D::GlslShaderObject > >( Trivet3D::eFragmentShader ); }
		std::shared_ptr< Trivet3D::GlslShaderObject > _createGlslGeometryShader()override { return std::make_shared< TestObject< Trivet3D::GlslShaderObject > >( Trivet3D::eGeometryShader ); }
		std::shared_ptr< Trivet3D::HlslShaderObject > _createHlslVertexShader()override { return std::make_shared< TestObject< Trivet3D::HlslShaderObject > >( Trivet3D::eVertexShader ); }
		std::shared_ptr< Trivet3D::HlslShaderObject > _createHlslFragmentShader()override { return std::make_shared< TestObject< Trivet3D::HlslShaderObject > >( Trivet3D::eFragmentShader ); }
		std::shared_ptr< Trivet3D::HlslShaderObject > _createHlslGeometryShader()override { return std::make_shared< TestObject< Trivet3D::HlslShaderObject > >( Trivet3D::eGeometryShader ); }
		std::shared_ptr< Trivet3D::CgShaderObject > _createCgVertexShader()override { return std::make_shared< TestCgObject >( Trivet3D::eVertexShader ); }
		std::shared_ptr< Trivet3D::CgShaderObject > _createCgFragmentShader()override { return std::make_shared< TestCgObject >( Trivet3D::eFragmentShader ); }
		std::shared_ptr< Trivet3D::CgShaderObject > _createCgGeometryShader()override { return std::make_shared< TestCgObject >( Trivet3D::eGeometryShader ); }

		std::shared_ptr< Trivet3D::GlslShaderProgram > _createGlslShaderProgram( String const &, String const &, String const & )override
		{
			// A null program is how a missing language shows itself: the pass ends up without a
			// shader and the stage directives report that it is not initialised. Programs that are
			// made go through _keep so that tests can count and compare them.
			return m_bGlsl ? _keep( std::make_shared< TestProgram< Trivet3D::GlslShaderProgram > >() ) : nullptr;
		}

		std::shared_ptr< Trivet3D::HlslShaderProgram > _createHlslShaderProgram( String const &, String const &, String const & )override
		{
			return m_bHlsl ? _keep( std::make_shared< TestProgram< Trivet3D::HlslShaderProgram > >() ) : nullptr;
		}

		std::shared_ptr< Trivet3D::CgShaderProgram > _createCgShaderProgram( String const &, String const &, String const & )override
		{
			return m_bCg ? _keep( std::make_shared< TestProgram< Trivet3D::CgShaderProgram > >() ) : nullptr;
		}

		// The tests parse scripts and read the objects back without drawing, so the renderer and
		// buffer factories below can return null. A test that renders could not use this render
		// system.
		std::shared_ptr< Trivet3D::SubmeshRenderer > _createSubmeshRenderer()override { return nullptr; }
		std::shared_ptr< Trivet3D::TextureEnvironmentRenderer > _createTexEnvRenderer()override { return nullptr; }
		std::shared_ptr< Trivet3D::TextureRenderer > _createTextureRenderer()override { return nullptr; }
		std::shared_ptr< Trivet3D::PassRenderer > _createPassRenderer()override { return nullptr; }
		std::shared_ptr< Trivet3D::CameraRenderer > _createCameraRenderer()override { return nullptr; }
		std::shared_ptr< Trivet3D::LightRenderer > _createLightRenderer()override { return nullptr; }
		std::shared_ptr< Trivet3D::WindowRenderer > _createWindowRenderer()override { return nullptr; }
		std::shared_ptr< Trivet3D::OverlayRenderer > _createOverlayRenderer()override { return nullptr; }
		std::shared_ptr< Trivet3D::IndexBuffer > _createIndexBuffer()override { return nullptr; }
		std::shared_ptr< Trivet3D::VertexBuffer > _createVertexBuffer( Trivet3D::BufferElementDeclaration const *, uint32_t )override { return nullptr; }
		std::shared_ptr< Trivet3D::TextureBufferObject > _createTextureBuffer()override { return nullptr; }

	private:
		template< class T >
		std::shared_ptr< T > _keep( std::shared_ptr< T > const & p_pProgram )
		{
			// The list holds a second owner, so a program stays alive after its material is
			// cleared and until the render system goes. The order is the order of creation, which
			// lets the first test match index 0 to the first block of the script.
			m_arrayPrograms.push_back( p_pProgram );
			return p_pProgram;
		}
	};

	//! The numbers of a variable in storage order, read through its concrete class.
	template< class V >
	void CollectValues( FrameVariable const & p_variable, std::size_t p_uiCount, std::vector< double > & p_arrayValues, bool & p_bFound )
	{
		// Once one class has matched, the cast is skipped and the pointer is null, so later
		// candidates add nothing. If the variable is not a V, the cast gives null and the output
		// stays as it was.
		if ( V const * l_pTyped = p_bFound ? nullptr : dynamic_cast< V const * >( &p_variable ) )
		{
			p_bFound = true;

			for ( std::size_t i = 0; i < p_uiCount; ++i )
			{
				// There is no check against the size of the variable, so the caller must not ask
				// for more numbers than it holds. Converting to double lets int, unsigned, float
				// and double variables share one expected type; the values used here, such as 0.5
				// or 44, are exact in all the types that hold them.
				p_arrayValues.push_back( double( l_pTyped->GetValues()[i] ) );
			}
		}
	}

	// Tries the listed classes from left to right through a fold over the comma operator, whose
	// order is guaranteed. The result is empty when none of them matches.
	template< class ... V >
	std::vector< double > ValuesAs( FrameVariable const & p_variable, std::size_t p_uiCount )
	{
		std::vector< double > l_arrayReturn;
		bool l_bFound = false;
		( CollectValues< V >( p_variable, p_uiCount, l_arrayReturn, l_bFound ), ... );
		return l_arrayReturn;
	}

	// Finds the concrete class of a variable by trial, as the numbers are read through the typed
	// classes. A new variable type must be added to one of the two lists, or its values come back
	// empty and the comparison fails. PointFrameVariable< float, 1 > is absent on purpose of the
	// tests: vec1f is refused outside Cg.
	std::vector< double > Values( FrameVariable const & p_variable, std::size_t p_uiCount )
	{
		using namespace Trivet3D;
		std::vector< double > l_arrayReturn = ValuesAs< OneFrameVariable< int >, OneFrameVariable< unsigned int >, OneFrameVariable< float >,
			PointFrameVariable< int, 1 >, PointFrameVariable< int, 2 >, PointFrameVariable< int, 3 >, PointFrameVariable< int, 4 >,
			PointFrameVariable< unsigned int, 1 >, PointFrameVariable< unsigned int, 2 >, PointFrameVariable< unsigned int, 3 >, PointFrameVariable< unsigned int, 4 >,
			PointFrameVariable< float, 2 >, PointFrameVariable< float, 3 >, PointFrameVariable< float, 4 >,
			MatrixFrameVariable< float, 2, 2 >, MatrixFrameVariable< float, 2, 3 >, MatrixFrameVariable< float, 2, 4 >,
			MatrixFrameVariable< float, 3, 2 >, MatrixFrameVariable< float, 3, 3 >, MatrixFrameVariable< float, 3, 4 >,
			MatrixFrameVariable< float, 4, 2 >, MatrixFrameVariable< float, 4, 3 >, MatrixFrameVariable< float, 4, 4 > >( p_variable, p_uiCount );

		// Empty means that no class of the first list matched, so the Cg classes are tried. This
		// relies on a count above zero, since a count of zero also gives an empty list.
		if ( l_arrayReturn.empty() )
		{
			l_arrayReturn = ValuesAs< CgOneFrameVariable< float >, CgOneFrameVariable< double >,
				CgPointFrameVariable< float, 1 >, CgPointFrameVariable< float, 2 >, CgPointFrameVariable< float, 3 >, CgPointFrameVariable< float, 4 >,
				CgPointFrameVariable< double, 1 >, CgPointFrameVariable< double, 2 >, CgPointFrameVariable< double, 3 >, CgPointFrameVariable< double, 4 >,
				CgMatrixFrameVariable< float, 2, 2 >, CgMatrixFrameVariable< float, 2, 3 >, CgMatrixFrameVariable< float, 2, 4 >,
				CgMatrixFrameVariable< float, 3, 2 >, CgMatrixFrameVariable< float, 3, 3 >, CgMatrixFrameVariable< float, 3, 4 >,
				CgMatrixFrameVariable< float, 4, 2 >, CgMatrixFrameVariable< float, 4, 3 >, CgMatrixFrameVariable< float, 4, 4 >,
				CgMatrixFrameVariable< double, 2, 2 >, CgMatrixFrameVariable< double, 2, 3 >, CgMatrixFrameVariable< double, 2, 4 >,
				CgMatrixFrameVariable< double, 3, 2 >, CgMatrixFrameVariable< double, 3, 3 >, CgMatrixFrameVariable< double, 3, 4 >,
				CgMatrixFrameVariable< double, 4, 2 >, CgMatrixFrameVariable< double, 4, 3 >, CgMatrixFrameVariable< double, 4, 4 > >( p_variable, p_uiCount );
		}

		return l_arrayReturn;
	}

	//! What the probe directive saw of the material "M" while its pass was open.
	bool g_bProbeQueued = true;
	// Starts at the opposite of what the test expects, as g_bProbeQueued does, so a probe that did
	// not run makes the test fail.
	bool g_bProbeHasShader = false;
	// A global because the probe is a plain function registered by address and cannot capture the
	// fixture. It is dereferenced unchecked, so it must be set before the parse.
	Trivet3D::MaterialManager * g_pProbeManager = nullptr;

	bool Parser_Probe( String &, SceneFileContextPtr p_pContext )
	{
		g_bProbeQueued = g_pProbeManager->IsQueued( "M" );
		// The material is tested first, so a context without one gives false instead of a crash.
		// Index 0 is the single pass that ProgramScript writes.
		g_bProbeHasShader = p_pContext->m_pMaterial && p_pContext->m_pMaterial->GetPass( 0 )->HasShader();
		return false;
	}

	// Extends the normal parser with one directive, which makes it possible to look at the
	// material halfway through a parse and not just at its end.
	class ProbeParser : public Trivet3D::SceneFileParser
	{
	public:
		explicit ProbeParser( Trivet3D::SceneManager * p_pManager )
			: Trivet3D::SceneFileParser( p_pManager )
		{
			// The keyword is registered for the pass section, so "probe" has to stand directly
			// between the braces of a pass and not inside the program block.
			_addParser( SceneFileContext::eSECTION_PASS, "probe", Parser_Probe );
		}
	};

	// Fixture for the tests below. The helpers are public because the check functions of the
	// refused cases call them through a ShaderDirectives reference, and a test class derived from
	// the fixture has no access to protected members that way. The fields can stay protected, as
	// tests use them on themselves.
	class ShaderDirectives : public ::testing::Test
	{
	public:
		ShaderDirectives()
			: m_pManager( std::make_unique< Trivet3D::SceneManager >() )
			, m_pRenderSystem( std::make_unique< ShaderRenderSystem >( m_pManager.get() ) )
		{
			// The scene is created once the render system exists. The log is cleared after it, so
			// what start-up wrote does not mix with the script's messages.
			m_pMainScene = m_pManager->CreateScene( "MainScene" );
			m_log.Clear();
		}

		~ShaderDirectives()override
		{
			// The order matters: scene, manager, render system. Left to the members' own
			// destruction, which runs backwards through the declarations, the render system would
			// go before the manager and whatever the manager still releases.
			m_pMainScene.reset();
			m_pManager.reset();
			m_pRenderSystem.reset();
		}

		// Writes the script and reads it with a new parser, so no parser state carries over from
		// one script to the next. Materials and log lines do carry over; a test that parses
		// several scripts must clear both. Relative shader files are looked up beside the script,
		// in the temporary folder.
		bool Parse( std::string const & p_strScript, std::string const & p_strName = "shaders.tmtl" )
		{
			Trivet3D::SceneFileParser l_parser( m_pManager.get() );
			return l_parser.ParseFile( String( m_folder.Write( p_strName, p_strScript ) ), Trivet3D::SceneNodePtr() );
		}

		std::vector< std::string > Reports()const
		{
			std::vector< std::string > l_arrayReturn;

			for ( std::string const & l_strLine : m_log.Messages() )
			{
				// Searching backwards from position 0 can match at position 0 alone, so this is a
				// test for a prefix. Other log lines are dropped, and the order of the remaining
				// ones is kept because the tests compare whole lists.
				if ( l_strLine.rfind( "Error Line #", 0 ) == 0 || l_strLine.rfind( "Warning Line #", 0 ) == 0 || l_strLine.rfind( "***WARNING*** Parser not found", 0 ) == 0 )
				{
					l_arrayReturn.push_back( l_strLine );
				}
			}

			return l_arrayReturn;
		}

		// Gives a null pass when the material does not exist, so callers can assert on the result
		// before they use it.
		Trivet3D::PassPtr FirstPass( std::string const & p_strName = "M" )
		{
			Trivet3D::MaterialPtr l_pMaterial = m_pManager->GetMaterialManager()->GetElement( p_strName );
			return l_pMaterial ? l_pMaterial->GetPass( 0 ) : Trivet3D::PassPtr();
		}

		// Looks the program up anew through the manager on each call, so it reflects the latest
		// parse. The result is null if the material or its pass is missing, and callers that
		// dereference it directly count on the script having made the program.
		template< class Program >
		std::shared_ptr< Program > ShaderOf( std::string const & p_strName = "M" )
		{
			Trivet3D::PassPtr l_pPass = FirstPass( p_strName );
			return l_pPass ? l_pPass->GetShader< Program >() : std::shared_ptr< Program >();
		}

	protected:
		TrivetTest::TempFolder m_folder;
		TrivetTest::LogCapture m_log;
		// Declared before the render system on purpose: members are built in declaration order,
		// and the render system takes the manager's pointer in its constructor.
		std::unique_ptr< Trivet3D::SceneManager > m_pManager;
		std::unique_ptr< ShaderRenderSystem > m_pRenderSystem;
		Trivet3D::ScenePtr m_pMainScene;
	};

	//! A material M whose one pass holds the block of the program keyword; its lines start at line 7.
	std::string ProgramScript( std::string const & p_strKeyword, std::string const & p_strBody )
	{
		return "material M\n{\n\tpass\n\t{\n\t\t" + p_strKeyword + "\n\t\t{\n" + p_strBody + "\t\t}\n\t}\n}\n";
	}

	//! The same with a vertex stage holding one variable block whose lines start at line 11.
	std::string VariableScript( std::string const & p_strKeyword, std::string const & p_strBody )
	{
		return ProgramScript( p_strKeyword, "\t\t\tvertex_program\n\t\t\t{\n\t\t\t\tvariable\n\t\t\t\t{\n" + p_strBody + "\t\t\t\t}\n\t\t\t}\n" );
	}
}

TEST_F( ShaderDirectives, EachLanguageGivesThePassItsProgramStagesAndVariables )
{
	Trivet3D::SceneFileParser l_parser( m_pManager.get() );
	// This script is parsed where it lies instead of through Parse, which would copy it to the
	// temporary folder, away from the shader files it names.
	ASSERT_TRUE( l_parser.ParseFile( String( TrivetTest::SourceFolder() + "/tests/data/scripts/shaded.tmtl" ), Trivet3D::SceneNodePtr() ) );
	EXPECT_EQ( Reports(), std::vector< std::string >() );

	// One program per block, made by the render system, attached to the pass, its stages loaded from the files.
	ASSERT_EQ( m_pRenderSystem->m_arrayPrograms.size(), 3u );
	Trivet3D::GlslShaderProgramPtr l_pGlsl = ShaderOf< Trivet3D::GlslShaderProgram >( "Glsl" );
	ASSERT_TRUE( l_pGlsl );
	// Compares the pointers, so the pass must hold the very program that the render system made
	// and not another one of the same type.
	EXPECT_EQ( l_pGlsl, m_pRenderSystem->m_arrayPrograms[0] );
	EXPECT_EQ( l_pGlsl->GetType(), Trivet3D::ShaderProgramBase::eGlslShader );
	EXPECT_EQ( l_pGlsl->GetVertexProgram()->GetSource(), TrivetTest::TempFolder::ReadAll( ShadersFolder() + "/basic.vert" ) );
	EXPECT_EQ( l_pGlsl->GetVertexProgram()->GetFile(), ShadersFolder() + "/basic.vert" );
	EXPECT_EQ( l_pGlsl->GetFragmentProgram()->GetSource(), TrivetTest::TempFolder::ReadAll( ShadersFolder() + "/basic.frag" ) );
	EXPECT_FALSE( l_pGlsl->GetGeometryProgram() );
	auto l_mapVariables = l_pGlsl->GetFrameVariables();
	ASSERT_EQ( l_mapVariables.size(), 2u );
	ASSERT_TRUE( l_mapVariables.count( "in_Offset" ) );
	EXPECT_EQ( Values( *l_mapVariables["in_Offset"], 3 ), ( std::vector< double >{ 1, 2, 3 } ) );
	// Stored column after column.
	EXPECT_EQ( Values( *l_mapVariables["in_Matrix"], 4 ), ( std::vector< double >{ 1, 3, 2, 4 } ) );
	// Each stage holds the variables declared in it.
	EXPECT_EQ( l_pGlsl->GetVertexProgram()->GetFrameVariables().size(), 1u );
	// Both maps must give the same object: a variable is shared by its stage and the program, so a
	// value changed through one is seen through the other.
	EXPECT_EQ( l_pGlsl->GetVertexProgram()->GetFrameVariables().begin()->second, l_mapVariables["in_Offset"] );
	EXPECT_EQ( l_pGlsl->GetFragmentProgram()->GetFrameVariables().size(), 1u );
	EXPECT_EQ( l_pGlsl->GetFragmentProgram()->GetFrameVariables().begin()->second, l_mapVariables["in_Matrix"] );
	// The program builds from what the script gave it.
	l_pGlsl->Initialise();
	// The Link and Compile overrides set these two flags, so this shows that Initialise reached
	// both the program and its vertex stage.
	EXPECT_TRUE( l_pGlsl->IsLinked() );
	EXPECT_TRUE( l_pGlsl->GetVertexProgram()->IsCompiled() );

	Trivet3D::HlslShaderProgramPtr l_pHlsl = ShaderOf< Trivet3D::HlslShaderProgram >( "Hlsl" );
	ASSERT_TRUE( l_pHlsl );
	EXPECT_EQ( l_pHlsl, m_pRenderSystem->m_arrayPrograms[1] );
	EXPECT_EQ( l_pHlsl->GetType(), Trivet3D::ShaderProgramBase::eHlslShader );
	EXPECT_EQ( l_pHlsl->GetVertexProgram()->GetSource(), TrivetTest::TempFolder::ReadAll( ShadersFolder() + "/basic.hlsl" ) );
	// One HLSL file holds the entry points of both stages, so the two sources are equal.
	EXPECT_EQ( l_pHlsl->GetFragmentProgram()->GetSource(), l_pHlsl->GetVertexProgram()->GetSource() );
	ASSERT_EQ( l_pHlsl->GetFrameVariables().count( "in_Scale" ), 1u );
	EXPECT_EQ( Values( *l_pHlsl->GetFrameVariables()["in_Scale"], 1 ), ( std::vector< double >{ 0.5 } ) );
	EXPECT_EQ( l_pHlsl->GetFrameVariables()["in_Scale"]->GetTypeName(), "float" );

	Trivet3D::CgShaderProgramPtr l_pCg = ShaderOf< Trivet3D::CgShaderProgram >( "Cg" );
	ASSERT_TRUE( l_pCg );
	EXPECT_EQ( l_pCg, m_pRenderSystem->m_arrayPrograms[2] );
	EXPECT_EQ( l_pCg->GetType(), Trivet3D::ShaderProgramBase::eCgShader );
	EXPECT_EQ( l_pCg->GetVertexProgram()->GetSource(), TrivetTest::TempFolder::ReadAll( ShadersFolder() + "/basic.cg" ) );
	ASSERT_EQ( l_pCg->GetFrameVariables().count( "in_Transform" ), 1u );
	FrameVariablePtr l_pTransform = l_pCg->GetFrameVariables()["in_Transform"];
	// Cg variables belong to their own family of classes, which is why Values needs its second
	// list.
	EXPECT_TRUE( std::dynamic_pointer_cast< Trivet3D::CgFrameVariable >( l_pTransform ) );
	EXPECT_EQ( l_pTransform->GetType(), FrameVariable::eMat4x4 );
	EXPECT_EQ( l_pTransform->GetTypeName(), "double" );
	// Read column after column, the first four numbers 1, 0, 0, 5 are the first column. The 5, 6
	// and 7 therefore stand in the last row of the matrix, which is 5, 6, 7, 1.
	EXPECT_EQ( Values( *l_pTransform, 16 ), ( std::vector< double >{ 1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1 } ) );
	EXPECT_EQ( l_pCg->GetVertexProgram()->GetFrameVariables().size(), 1u );
}

// Runs one generated script per language with a variable of each listed type, then checks type,
// name, count and numbers. The expected shape is worked out from the type code, so the tables need
// no sizes.
TEST_F( ShaderDirectives, EveryVariableTypeOfEachLanguage )
{
	struct Type
	{
		char const * m_szKeyword;
		// The expected GetType value, which also gives the shape: 0 is a single number, 1 to 4 a
		// vector of that length, 6 to 14 a matrix from 2x2 to 4x4 with the column count changing
		// fastest.
		int m_iCode;
		char const * m_szTypeName;
	};
	// Used for both GLSL and HLSL. There is no vec1f and no double here; the refused cases check
	// that they are reported as unknown.
	std::vector< Type > const l_arrayGlsl =
	{
		{ "int", 0, "int" }, { "uint", 0, "unsigned int" }, { "float", 0, "float" },
		{ "vec1i", 1, "int" }, { "vec2i", 2, "int" }, { "vec3i", 3, "int" }, { "vec4i", 4, "int" },
		{ "vec1ui", 1, "unsigned int" }, { "vec2ui", 2, "unsigned int" }, { "vec3ui", 3, "unsigned int" }, { "vec4ui", 4, "unsigned int" },
		{ "vec2f", 2, "float" }, { "vec3f", 3, "float" }, { "vec4f", 4, "float" },
		{ "mat2x2f", 6, "float" }, { "mat2x3f", 7, "float" }, { "mat2x4f", 8, "float" },
		{ "mat3x2f", 9, "float" }, { "mat3x3f", 10, "float" }, { "mat3x4f", 11, "float" },
		{ "mat4x2f", 12, "float" }, { "mat4x3f", 13, "float" }, { "mat4x4f", 14, "float" },
	};
	// Cg has float and double types but no integer ones, and unlike the table above it does have
	// vec1f.
	std::vector< Type > const l_arrayCg =
	{
		{ "float", 0, "float" }, { "double", 0, "double" },
		{ "vec1f", 1, "float" }, { "vec2f", 2, "float" }, { "vec3f", 3, "float" }, { "vec4f", 4, "float" },
		{ "vec1d", 1, "double" }, { "vec2d", 2, "double" }, { "vec3d", 3, "double" }, { "vec4d", 4, "double" },
		{ "mat2x2f", 6, "float" }, { "mat2x3f", 7, "float" }, { "mat2x4f", 8, "float" },
		{ "mat3x2f", 9, "float" }, { "mat3x3f", 10, "float" }, { "mat3x4f", 11, "float" },
		{ "mat4x2f", 12, "float" }, { "mat4x3f", 13, "float" }, { "mat4x4f", 14, "float" },
		{ "mat2x2d", 6, "double" }, { "mat2x3d", 7, "double" }, { "mat2x4d", 8, "double" },
		{ "mat3x2d", 9, "double" }, { "mat3x3d", 10, "double" }, { "mat3x4d", 11, "double" },
		{ "mat4x2d", 12, "double" }, { "mat4x3d", 13, "double" }, { "mat4x4d", 14, "double" },
	};
	struct Language
	{
		char const * m_szKeyword;
		// A reference to one of the tables above, which must stay alive as long as the language
		// list does.
		std::vector< Type > const & m_arrayTypes;
		// A function and not a map, because the program exists only after the parse and its class
		// differs per language. It dereferences the program unchecked, so the test asserts
		// HasShader before calling it.
		std::function< std::map< String, FrameVariablePtr >() > m_variables;
	};
	std::vector< Language > const l_arrayLanguages =
	{
		{ "gl_shader_program", l_arrayGlsl, [this]() { return ShaderOf< Trivet3D::GlslShaderProgram >()->GetFrameVariables(); } },
		{ "hl_shader_program", l_arrayGlsl, [this]() { return ShaderOf< Trivet3D::HlslShaderProgram >()->GetFrameVariables(); } },
		{ "cg_shader_program", l_arrayCg, [this]() { return ShaderOf< Trivet3D::CgShaderProgram >()->GetFrameVariables(); } },
	};

	for ( Language const & l_language : l_arrayLanguages )
	{
		SCOPED_TRACE( l_language.m_szKeyword );
		// Each round uses the material name M again. Without clearing, the lookup by name could
		// find the material of the previous language, and old log lines would count as reports of
		// this one.
		m_pManager->GetMaterialManager()->Clear();
		m_log.Clear();
		// One variable of each type; the values are the row number times ten plus the column number.
		std::string l_strBody;

		for ( Type const & l_type : l_language.m_arrayTypes )
		{
			// The nine matrix codes run row by row in threes. Code 11 gives ( 11 - 6 ) / 3 = 1, so
			// 3 rows, and ( 11 - 6 ) % 3 = 2, so 4 columns: mat3x4. Other codes have one row, and
			// max turns code 0 into one column.
			int l_iRows = l_type.m_iCode >= 6 ? 2 + ( l_type.m_iCode - 6 ) / 3 : 1;
			int l_iColumns = l_type.m_iCode >= 6 ? 2 + ( l_type.m_iCode - 6 ) % 3 : std::max( l_type.m_iCode, 1 );
			std::string l_strValue;

			for ( int i = 0; i < l_iRows; ++i )
			{
				// Rows are separated by ";" and numbers by ", ", so mat2x3f becomes "11, 12,
				// 13;21, 22, 23". The numbers differ within a matrix, so a swapped row and column
				// cannot go unnoticed.
				l_strValue += i ? ";" : "";

				for ( int j = 0; j < l_iColumns; ++j )
				{
					l_strValue += ( j ? ", " : "" ) + std::to_string( ( i + 1 ) * 10 + j + 1 );
				}
			}

			// The type comes before the name and the value, since both are refused while the
			// variable has no type. The keyword in the name keeps the names distinct; of two equal
			// names the program would keep just the first.
			l_strBody += std::string( "\t\t\t\tvariable\n\t\t\t\t{\n\t\t\t\t\ttype " ) + l_type.m_szKeyword + "\n\t\t\t\t\tname v_" + l_type.m_szKeyword + "\n\t\t\t\t\tvalue " + l_strValue + "\n\t\t\t\t}\n";
		}

		ASSERT_TRUE( Parse( ProgramScript( l_language.m_szKeyword, "\t\t\tvertex_program\n\t\t\t{\n" + l_strBody + "\t\t\t}\n" ) ) );
		EXPECT_EQ( Reports(), std::vector< std::string >() );
		ASSERT_TRUE( FirstPass() && FirstPass()->HasShader() );
		std::map< String, FrameVariablePtr > l_mapVariables = l_language.m_variables();
		// Equal sizes rule out variables that were dropped or added; the loop below then finds
		// each by its name.
		EXPECT_EQ( l_mapVariables.size(), l_language.m_arrayTypes.size() );

		for ( Type const & l_type : l_language.m_arrayTypes )
		{
			SCOPED_TRACE( l_type.m_szKeyword );
			// The index operator adds a null entry for a missing name, which the assertion after
			// it turns into a failure instead of a crash.
			FrameVariablePtr l_pVariable = l_mapVariables[String( "v_" ) + l_type.m_szKeyword];
			ASSERT_TRUE( l_pVariable );
			EXPECT_EQ( int( l_pVariable->GetType() ), l_type.m_iCode );
			EXPECT_EQ( l_pVariable->GetTypeName(), l_type.m_szTypeName );
			EXPECT_EQ( l_pVariable->GetOccurrences(), 1u );
			EXPECT_TRUE( l_pVariable->IsChanged() );
			int l_iRows = l_type.m_iCode >= 6 ? 2 + ( l_type.m_iCode - 6 ) / 3 : 1;
			int l_iColumns = l_type.m_iCode >= 6 ? 2 + ( l_type.m_iCode - 6 ) % 3 : std::max( l_type.m_iCode, 1 );
			std::vector< double > l_arrayExpected;

			// Matrices are stored column after column.
			for ( int j = 0; j < l_iColumns; ++j )
			{
				// The row loop is the inner one, matching the storage order: the script's "11, 12,
				// 13;21, 22, 23" is expected as 11, 21, 12, 22, 13, 23.
				for ( int i = 0; i < l_iRows; ++i )
				{
					l_arrayExpected.push_back( ( i + 1 ) * 10 + j + 1 );
				}
			}

			if ( l_iRows == 1 )
			{
				l_arrayExpected.clear();

				for ( int j = 0; j < l_iColumns; ++j )
				{
					l_arrayExpected.push_back( 11 + j );
				}
			}

			EXPECT_EQ( Values( *l_pVariable, l_arrayExpected.size() ), l_arrayExpected );
		}
	}
}

// Each case pairs a faulty script with the exact reports it must give and, where useful, a look at
// what the parser still built from it.
TEST_F( ShaderDirectives, EachRefusedDirectiveReportsItsLine )
{
	// The unreadable file is reported with the script's folder in front of its name, so the
	// expected text needs this path.
	std::string const l_strFolder = m_folder.Path().string();
	m_folder.Write( "good.vert", "void main() {}\n" );
	// A directory named like a shader: the path exists, yet it cannot be read as a file and must
	// be reported like a missing one.
	std::filesystem::create_directory( m_folder.Path() / "folder.vert" );

	typedef std::function< void( ShaderDirectives & ) > Check;
	struct Case
	{
		std::string m_strScript;
		std::vector< std::string > m_arrayReports;
		// May be null when the reports alone settle the case.
		Check m_check;
	};
	auto l_glsl = []( ShaderDirectives & p_test ) { return p_test.ShaderOf< Trivet3D::GlslShaderProgram >(); };
	std::vector< Case > const l_cases =
	{
		{ VariableScript( "gl_shader_program", "\t\t\t\t\tvalue 1 2 3\n\t\t\t\t\tname early\n\t\t\t\t\ttype vec3f\n" ),
			{ Error( 11, "Directive <variable::value> : Variable not initialised" ), Error( 12, "Directive <variable::name> : Variable not initialised" ) },
			// The variable made by the late type has no name and no value.
			[&]( ShaderDirectives & p_test ) { auto l_map = l_glsl( p_test )->GetFrameVariables(); ASSERT_EQ( l_map.count( "" ), 1u ); EXPECT_EQ( Values( *l_map[""], 3 ), ( std::vector< double >{ 0, 0, 0 } ) ); } },
		{ VariableScript( "gl_shader_program", "\t\t\t\t\ttype vec3f\n\t\t\t\t\ttype vec4f\n\t\t\t\t\tname twice\n" ),
			{ Error( 12, "Directive <variable::type> : Variable type already set" ) },
			[&]( ShaderDirectives & p_test ) { EXPECT_EQ( l_glsl( p_test )->GetFrameVariables()["twice"]->GetType(), FrameVariable::ePoint3 ); } },
		{ VariableScript( "gl_shader_program", "\t\t\t\t\ttype vec1f\n\t\t\t\t\tname bad\n" ),
			{ Error( 11, "Directive <variable::type> : Unknown variable type : vec1f" ), Error( 12, "Directive <variable::name> : Variable not initialised" ) },
			[&]( ShaderDirectives & p_test ) { EXPECT_TRUE( l_glsl( p_test )->GetFrameVariables().empty() ); } },
		{ VariableScript( "hl_shader_program", "\t\t\t\t\ttype double\n" ), { Error( 11, "Directive <variable::type> : Unknown variable type : double" ) }, nullptr },
		{ VariableScript( "cg_shader_program", "\t\t\t\t\ttype int\n\t\t\t\t\tvalue 3\n" ),
			{ Error( 11, "Directive <variable::type> : Unknown Cg variable type : int" ), Error( 12, "Directive <variable::value> : Cg Variable not initialised" ) }, nullptr },
		{ VariableScript( "cg_shader_program", "\t\t\t\t\tname early\n\t\t\t\t\ttype vec1f\n\t\t\t\t\ttype vec2f\n" ),
			{ Error( 11, "Directive <variable::name> : Cg Variable not initialised" ), Error( 13, "Directive <variable::type> : Cg Variable type already set" ) }, nullptr },
		{ VariableScript( "gl_shader_program", "\t\t\t\t\tname no_type\n\t\t\t\t\tvalue 1\n" ),
			{ Error( 11, "Directive <variable::name> : Variable not initialised" ), Error( 12, "Directive <variable::value> : Variable not initialised" ) },
			[&]( ShaderDirectives & p_test ) { EXPECT_TRUE( l_glsl( p_test )->GetFrameVariables().empty() ); EXPECT_TRUE( l_glsl( p_test )->GetVertexProgram()->GetFrameVariables().empty() ); } },
		// A value of another count of numbers leaves the numbers as they were; the text is kept.
		{ VariableScript( "gl_shader_program", "\t\t\t\t\ttype vec3f\n\t\t\t\t\tname short\n\t\t\t\t\tvalue 1 2\n" ), {},
			[&]( ShaderDirectives & p_test )
			{
				FrameVariablePtr l_pVariable = l_glsl( p_test )->GetFrameVariables()["short"];
				// No report is expected for the wrong count, so the unchanged zeros and the kept
				// text are the visible signs of it.
				EXPECT_EQ( Values( *l_pVariable, 3 ), ( std::vector< double >{ 0, 0, 0 } ) );
				EXPECT_EQ( l_pVariable->GetStrValue( 0 ), "1 2" );
			} },
		// Two variables of a name: the program and the stage keep the first.
		{ ProgramScript( "gl_shader_program", "\t\t\tvertex_program\n\t\t\t{\n"
			"\t\t\t\tvariable\n\t\t\t\t{\n\t\t\t\t\ttype float\n\t\t\t\t\tname dup\n\t\t\t\t\tvalue 1\n\t\t\t\t}\n"
			"\t\t\t\tvariable\n\t\t\t\t{\n\t\t\t\t\ttype float\n\t\t\t\t\tname dup\n\t\t\t\t\tvalue 2\n\t\t\t\t}\n\t\t\t}\n" ), {},
			[&]( ShaderDirectives & p_test )
			{
				// The program and the stage keep separate maps, so the first value has to be
				// checked in both. The second variable is dropped without a report.
				EXPECT_EQ( Values( *l_glsl( p_test )->GetFrameVariables()["dup"], 1 ), ( std::vector< double >{ 1 } ) );
				EXPECT_EQ( Values( *l_glsl( p_test )->GetVertexProgram()->GetFrameVariables()["dup"], 1 ), ( std::vector< double >{ 1 } ) );
			} },
		// A file that cannot be read is reported and leaves the stage without source.
		{ ProgramScript( "gl_shader_program", "\t\t\tvertex_program\n\t\t\t{\n\t\t\t\tfile good.vert\n\t\t\t\tfile missing.vert\n\t\t\t}\n" ),
			{ Error( 10, "Directive <program::file> : Can't read shader file " + l_strFolder + "/missing.vert" ) },
			[&]( ShaderDirectives & p_test ) { EXPECT_EQ( l_glsl( p_test )->GetVertexProgram()->GetSource(), "" ); EXPECT_EQ( l_glsl( p_test )->GetVertexProgram()->GetFile(), "" ); } },
		{ ProgramScript( "gl_shader_program", "\t\t\tpixel_program\n\t\t\t{\n\t\t\t\tfile folder.vert\n\t\t\t}\n\t\t\tvertex_program\n\t\t\t{\n\t\t\t\tfile good.vert\n\t\t\t}\n" ),
			{ Error( 9, "Directive <program::file> : Can't read shader file " + l_strFolder + "/folder.vert" ) },
			[&]( ShaderDirectives & p_test ) { EXPECT_EQ( l_glsl( p_test )->GetVertexProgram()->GetSource(), "void main() {}\n" ); } },
		// Without geometry shaders the program has no geometry stage.
		{ ProgramScript( "cg_shader_program", "\t\t\tgeometry_program\n\t\t\t{\n\t\t\t\tfile good.vert\n\t\t\t\ttext any\n\t\t\t\tvariable\n\t\t\t\t{\n\t\t\t\t}\n\t\t\t}\n" ),
			{ Error( 9, "Directive <program::file> : Shader Program not initialised" ), Error( 10, "Directive <program::text> : Shader Program not initialised" ),
				Error( 11, "Directive <program::variable> : GPU Program not initialised" ), Unknown( 12, "{" ), Unknown( 17, "}" ) },
			// The variable's "}" closed the stage, the stage's "}" the program, and so on.
			[&]( ShaderDirectives & p_test ) { EXPECT_TRUE( p_test.ShaderOf< Trivet3D::CgShaderProgram >() ); } },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_strScript );
		// The cases share the material name M, so materials and log are cleared before each;
		// otherwise a check could see what the case before it left behind.
		m_pManager->GetMaterialManager()->Clear();
		m_log.Clear();
		// A refused directive is logged but does not make the parse fail, so true is expected even
		// for these scripts.
		ASSERT_TRUE( Parse( l_case.m_strScript ) );
		EXPECT_EQ( Reports(), l_case.m_arrayReports );

		if ( l_case.m_check )
		{
			l_case.m_check( *this );
		}
	}
}

TEST_F( ShaderDirectives, AGeometryStageExistsWithGeometryShaders )
{
	// Has to come before the parse: without the flag, the geometry_program block finds no stage
	// and its file directive is refused, as the last refused case shows.
	ShaderRenderSystem::SetGeometryShaders( true );
	// The script itself lies in the temporary folder, so the shader is named by its path in the
	// source tree and not relative to the script.
	ASSERT_TRUE( Parse( ProgramScript( "gl_shader_program", "\t\t\tgeometry_program\n\t\t\t{\n\t\t\t\tfile " + ShadersFolder() + "/basic.geom\n\t\t\t}\n" ) ) );
	EXPECT_EQ( Reports(), std::vector< std::string >() );
	Trivet3D::GlslShaderProgramPtr l_pProgram = ShaderOf< Trivet3D::GlslShaderProgram >();
	ASSERT_TRUE( l_pProgram && l_pProgram->GetGeometryProgram() );
	EXPECT_EQ( l_pProgram->GetGeometryProgram()->GetSource(), TrivetTest::TempFolder::ReadAll( ShadersFolder() + "/basic.geom" ) );
	l_pProgram->Initialise();
	EXPECT_TRUE( l_pProgram->UsesGeometryShader() );
}

TEST_F( ShaderDirectives, ALanguageTheBackEndLacksLeavesThePassWithoutShader )
{
	struct Case
	{
		std::string m_strKeyword;
		std::string m_strError;
	};
	std::vector< Case > const l_cases =
	{
		{ "gl_shader_program", "Directive <gl_shader_program::vertex_program> : Shader not initialised" },
		{ "hl_shader_program", "Directive <hl_shader_program::vertex_program> : Shader not initialised" },
		{ "cg_shader_program", "Directive <cg_shader_program::vertex_program> : Cg Shader not initialised" },
	};
	// The flags are read when a program is asked for, so they must be cleared before the first
	// parse.
	m_pRenderSystem->m_bGlsl = false;
	m_pRenderSystem->m_bHlsl = false;
	m_pRenderSystem->m_bCg = false;

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_strKeyword );
		m_pManager->GetMaterialManager()->Clear();
		m_log.Clear();
		// Lines 7 to 11 are the stage block; the block's lines are read in the program section.
		ASSERT_TRUE( Parse( ProgramScript( l_case.m_strKeyword, "\t\t\tvertex_program\n\t\t\t{\n\t\t\t\tfile basic.vert\n\t\t\t\ttext x\n\t\t\t}\n" ) + "material After\n{\n}\n" ) );
		EXPECT_EQ( Reports(), ( std::vector< std::string >{ Error( 7, l_case.m_strError ), Unknown( 8, "{" ), Unknown( 9, "file basic.vert" ), Unknown( 10, "text x" ),
			// The stage's "}" closed the program, the program's "}" the pass, the pass's "}" the material.
			Unknown( 14, "}" ) } ) );
		// The material and its pass must survive the refusal; what is missing is the shader alone.
		ASSERT_TRUE( FirstPass() );
		EXPECT_FALSE( FirstPass()->HasShader() );
		// The second material shows that the surplus brace leaves the parser at the top level,
		// able to read what follows.
		EXPECT_TRUE( m_pManager->GetMaterialManager()->HasElement( "After" ) );
	}

	EXPECT_TRUE( m_pRenderSystem->m_arrayPrograms.empty() );
}

TEST_F( ShaderDirectives, AProgramDoesNotQueueItsMaterialBeforeTheMaterialEnds )
{
	// Both flags start at the wrong answer, so the expectations below hold only if the probe
	// really ran.
	g_bProbeQueued = true;
	g_bProbeHasShader = false;
	g_pProbeManager = m_pManager->GetMaterialManager();
	ProbeParser l_parser( m_pManager.get() );
	std::string l_strScript = ProgramScript( "gl_shader_program", "\t\t\tvertex_program\n\t\t\t{\n\t\t\t}\n" );
	// The searched text first occurs at the brace that closes the pass, as the deeper braces are
	// not followed by an unindented one. The probe therefore runs after the program block has
	// closed but while pass and material are still open.
	l_strScript.insert( l_strScript.find( "\t}\n}\n" ), "\t\tprobe\n" );
	ASSERT_TRUE( l_parser.ParseFile( String( m_folder.Write( "probe.tmtl", l_strScript ) ), Trivet3D::SceneNodePtr() ) );

	EXPECT_EQ( Reports(), std::vector< std::string >() );
	// Shows that the shader was already on the pass when the probe looked, which gives the next
	// check its meaning: the program was complete and the material still not queued.
	EXPECT_TRUE( g_bProbeHasShader );
	EXPECT_FALSE( g_bProbeQueued );
	// After the parse the material has been closed, and it is then that it must be in the queue.
	EXPECT_TRUE( m_pManager->GetMaterialManager()->IsQueued( "M" ) );
	ASSERT_TRUE( ShaderOf< Trivet3D::GlslShaderProgram >() );
}

// Names the directive functions directly, which also covers the ones no script above reaches, such
// as the HLSL geometry stage. The file, text and variable messages are the same for the three
// languages, while the Cg stage, name and value messages say "Cg".
TEST_F( ShaderDirectives, DirectivesWithoutTheirObjectReportIt )
{
	std::vector< TrivetTest::OrphanDirective > const l_cases =
	{
		{ Trivet3D::Parser_GlVertexShader, "Directive <gl_shader_program::vertex_program> : Shader not initialised" },
		{ Trivet3D::Parser_GlPixelShader, "Directive <gl_shader_program::pixel_program> : Shader not initialised" },
		{ Trivet3D::Parser_GlGeometryShader, "Directive <gl_shader_program::geometry_program> : Shader not initialised" },
		{ Trivet3D::Parser_HlVertexShader, "Directive <hl_shader_program::vertex_program> : Shader not initialised" },
		{ Trivet3D::Parser_HlPixelShader, "Directive <hl_shader_program::pixel_program> : Shader not initialised" },
		{ Trivet3D::Parser_HlGeometryShader, "Directive <hl_shader_program::geometry_program> : Shader not initialised" },
		{ Trivet3D::Parser_CgVertexShader, "Directive <cg_shader_program::vertex_program> : Cg Shader not initialised" },
		{ Trivet3D::Parser_CgPixelShader, "Directive <cg_shader_program::pixel_program> : Cg Shader not initialised" },
		{ Trivet3D::Parser_CgGeometryShader, "Directive <cg_shader_program::geometry_program> : Cg Shader not initialised" },
		{ Trivet3D::Parser_GlShaderProgramFile, "Directive <program::file> : Shader Program not initialised" },
		{ Trivet3D::Parser_HlShaderProgramFile, "Directive <program::file> : Shader Program not initialised" },
		{ Trivet3D::Parser_CgShaderProgramFile, "Directive <program::file> : Shader Program not initialised" },
		{ Trivet3D::Parser_GlShaderProgramText, "Directive <program::text> : Shader Program not initialised" },
		{ Trivet3D::Parser_HlShaderProgramText, "Directive <program::text> : Shader Program not initialised" },
		{ Trivet3D::Parser_CgShaderProgramText, "Directive <program::text> : Shader Program not initialised" },
		{ Trivet3D::Parser_GlShaderProgramVariable, "Directive <program::variable> : GPU Program not initialised" },
		{ Trivet3D::Parser_HlShaderProgramVariable, "Directive <program::variable> : GPU Program not initialised" },
		{ Trivet3D::Parser_CgShaderProgramVariable, "Directive <program::variable> : GPU Program not initialised" },
		{ Trivet3D::Parser_GlShaderVariableName, "Directive <variable::name> : Variable not initialised" },
		{ Trivet3D::Parser_GlShaderVariableValue, "Directive <variable::value> : Variable not initialised" },
		{ Trivet3D::Parser_HlShaderVariableName, "Directive <variable::name> : Variable not initialised" },
		{ Trivet3D::Parser_HlShaderVariableValue, "Directive <variable::value> : Variable not initialised" },
		{ Trivet3D::Parser_CgShaderVariableName, "Directive <variable::name> : Cg Variable not initialised" },
		{ Trivet3D::Parser_CgShaderVariableValue, "Directive <variable::value> : Cg Variable not initialised" },
	};
	// Reports is passed as a function so that the helper can read the log after a directive has
	// run; a list passed here would be taken before any of them.
	TrivetTest::ExpectOrphanDirectivesReport( l_cases, 4, "x", m_pManager.get(), m_log, [this]() { return Reports(); } );
}

TEST_F( ShaderDirectives, TheShaderFixturesAreValidSources )
{
	// A non-zero status covers a tool that is not installed, as the shell then fails to start it.
	// The test is skipped in that case, so the suite does not depend on the tool.
	if ( std::system( "glslangValidator -v > /dev/null 2>&1" ) != 0 )
	{
		GTEST_SKIP() << "glslangValidator (glslang-tools) is not installed";
	}

	std::string const l_strFolder = ShadersFolder();

	for ( char const * l_strFile : { "basic.vert", "basic.frag", "basic.geom" } )
	{
		// The tool picks the stage from the file extension and exits with 0 for a valid source.
		// The single quotes keep a folder name with spaces in one piece, and as the output is
		// thrown away, the file name is added to the failure message.
		EXPECT_EQ( std::system( ( std::string( "glslangValidator '" ) + l_strFolder + "/" + l_strFile + "' > /dev/null 2>&1" ).c_str() ), 0 ) << l_strFile;
	}

	// HLSL, and the Cg source that HLSL also reads, for both entry points.
	for ( char const * l_strFile : { "basic.hlsl", "basic.cg" } )
	{
		// The extensions .hlsl and .cg do not tell the stage, and one file holds both entry
		// points, so each run names its entry point with -e and its stage with -S.
		for ( char const * l_strEntry : { "-e mainVS -S vert", "-e mainPS -S frag" } )
		{
			// With -D the source is read as HLSL and with -V it is compiled to SPIR-V. The binary
			// is not wanted, so it goes to /dev/null and just the exit status counts.
			EXPECT_EQ( std::system( ( std::string( "glslangValidator -D -V " ) + l_strEntry + " -o /dev/null '" + l_strFolder + "/" + l_strFile + "' > /dev/null 2>&1" ).c_str() ), 0 ) << l_strFile << " " << l_strEntry;
		}
	}
}
