/*
 * Stands in for a graphics back-end, so that material code can run and be observed inside a test
 * program. The render system's factory methods hand out stages, programs and renderers that record
 * calls in one process-wide journal, which a test reads back to check what was called and in which
 * order. GLSL and HLSL stages, and the programs of the three languages, take their results from a
 * process-wide script that is set before compiling or linking. Both singletons outlive a single
 * test, so a test that relies on them has to start from an emptied journal and a reset script.
 */
#pragma once

#include "Trivet3D/material/CgShaderProgram.h"
#include "Trivet3D/material/GlslShaderProgram.h"
#include "Trivet3D/material/HlslShaderProgram.h"
#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/TextureUnit.h"
#include "Trivet3D/render_system/PassRenderer.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/render_system/TextureEnvironmentRenderer.h"
#include "Trivet3D/render_system/TextureRenderer.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace TrivetTest
{
	//! What the fake back-end was asked to do, in order.
	class FakeJournal
	{
	public:
		static FakeJournal & Get()
		{
			static FakeJournal s_journal;
			return s_journal;
		}

		// Entries are plain texts matched as a whole, so the wording used by the fakes below is
		// part of what tests depend on. The lock lets calls from several threads be recorded, in
		// the order in which they get the mutex.
		void Add( std::string const & p_strCall )
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			m_arrayCalls.push_back( p_strCall );
		}

		// Swapping with an empty vector returns the calls and clears the journal under one lock,
		// so no call recorded in between is lost or returned twice. A second Take straight after
		// gives an empty vector.
		std::vector< std::string > Take()
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			std::vector< std::string > l_arrayReturn;
			l_arrayReturn.swap( m_arrayCalls );
			return l_arrayReturn;
		}

		// Counts exact matches and leaves the journal as it is: "Compile" does not count an entry
		// "Compile vertex". Call it before Take, which would leave nothing to count.
		std::size_t Count( std::string const & p_strCall )
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			std::size_t l_uiReturn = 0;

			for ( std::string const & l_strCall : m_arrayCalls )
			{
				l_uiReturn += l_strCall == p_strCall ? 1 : 0;
			}

			return l_uiReturn;
		}

	private:
		std::mutex m_mutex;
		std::vector< std::string > m_arrayCalls;
	};

	//! The results the fake stages and programs give: per stage the compile result, and the link result.
	struct FakeScript
	{
		// Indexed by the numeric value of the stage type, in the order used by StageName: 0
		// vertex, 1 fragment, 2 geometry. Setting element 1 to false makes just the fragment
		// stages fail.
		bool m_arrayCompile[3] = { true, true, true };
		bool m_bLink = true;

		// The script has no lock, unlike the journal, so it must not be changed while another
		// thread compiles or links.
		static FakeScript & Get()
		{
			static FakeScript s_script;
			return s_script;
		}

		// Assigning a fresh object brings back the member initialisers, so every stage compiles
		// and programs link again. A result added to this struct is reset too, as long as it has
		// an initialiser.
		void Reset()
		{
			*this = FakeScript();
		}
	};

	inline std::string StageName( Trivet3D::eSHADER_PROGRAM_TYPE p_eType )
	{
		// The order must follow the values of the stage enumeration, because the type is used
		// directly as the index. A value outside 0 to 2 gives "?" instead of reading past the
		// array.
		static char const * const s_names[3] = { "vertex", "fragment", "geometry" };
		return p_eType >= 0 && p_eType < 3 ? s_names[p_eType] : "?";
	}

	//! A stage whose compile result the script chooses; it sets the flags as a back-end must.
	template< class Base >
	class FakeShaderObject : public Base
	{
	public:
		explicit FakeShaderObject( Trivet3D::eSHADER_PROGRAM_TYPE p_eType )
			: Base( p_eType )
		{
		}

		bool Compile()override
		{
			// Recorded before the result is looked up, so a failing compile leaves an entry too.
			// Members of Base need "this->" here, because Base depends on the template parameter
			// and its names are not found otherwise.
			FakeJournal::Get().Add( "Compile " + StageName( this->m_eType ) );
			// Unlike StageName, this index has no range check: the stage must have been built with
			// a type from 0 to 2.
			bool l_bReturn = FakeScript::Get().m_arrayCompile[this->m_eType];
			// The two flags are kept opposite: a scripted failure clears the compiled flag and
			// raises the error flag, and a later success undoes both.
			this->m_bCompiled = l_bReturn;
			this->m_bError = !l_bReturn;
			return l_bReturn;
		}

		bool CreateProgram()override
		{
			FakeJournal::Get().Add( "CreateProgram " + StageName( this->m_eType ) );
			return true;
		}

		void DestroyProgram()override
		{
			FakeJournal::Get().Add( "DestroyProgram " + StageName( this->m_eType ) );
		}
	};

	// A Cg stage that does not consult the script: its Compile reports success whatever the
	// compile results are set to, and its other overrides leave no journal entry.
	class FakeCgShaderObject : public Trivet3D::CgShaderObject
	{
	public:
		explicit FakeCgShaderObject( Trivet3D::eSHADER_PROGRAM_TYPE p_eType )
			: Trivet3D::CgShaderObject( p_eType )
		{
		}

		//! Stores a handle chosen by the test, then runs the engine's part.
		bool Compile()override
		{
			FakeJournal::Get().Add( "Compile " + StageName( m_eType ) );
			// The handle has to be in place before the base method runs, so that the engine's part
			// works with the one the test chose. The base result is not used; the compiled flag is
			// set afterwards and so has the last word.
			m_cgProgram = sm_cgNextProgram;
			Trivet3D::CgShaderObject::Compile();
			m_bCompiled = true;
			return true;
		}

		bool CreateProgram()override { return true; }
		void DestroyProgram()override {}
		void Bind()override {}
		void Unbind()override {}

		// Shared by all Cg stages and read at compile time, not at construction. It keeps its
		// value until it is assigned again, so several stages compiled in a row get the same
		// handle unless the test changes it between them.
		static inline CGprogram sm_cgNextProgram = nullptr;
	};

	//! A program whose link result the script chooses, recording its calls.
	template< class Base >
	class FakeShaderProgram : public Base
	{
	public:
		FakeShaderProgram()
		{
		}

		FakeShaderProgram( Trivet::String const & p_strVertex, Trivet::String const & p_strFragment, Trivet::String const & p_strGeometry )
			: Base( p_strVertex, p_strFragment, p_strGeometry )
		{
		}

		// Lets a test see when a program is really released, for instance after the last shared
		// pointer to it has gone. The text is the same for the three languages.
		~FakeShaderProgram()override
		{
			FakeJournal::Get().Add( "Program::~Program" );
		}

		// Replaces the linking of Base entirely: the result comes from the script, and the linked
		// and error flags are set as opposites, as in the stages.
		bool Link()override
		{
			FakeJournal::Get().Add( "Link" );
			bool l_bReturn = FakeScript::Get().m_bLink;
			this->m_bLinked = l_bReturn;
			this->m_bError = !l_bReturn;
			return l_bReturn;
		}

		void Initialise()override
		{
			// Recorded before the engine's part runs, so whatever that part causes to be recorded,
			// such as compiling or linking, comes after this entry in the journal.
			FakeJournal::Get().Add( "Program::Initialise" );
			Base::Initialise();
		}

		// These three record the call without running the code of Base, so no variable is sent
		// anywhere.
		void Begin()override { FakeJournal::Get().Add( "Program::Begin" ); }
		void ApplyAllVariables()override { FakeJournal::Get().Add( "Program::ApplyAllVariables" ); }
		void End()override { FakeJournal::Get().Add( "Program::End" ); }
	};

	typedef FakeShaderObject< Trivet3D::GlslShaderObject > FakeGlslShaderObject;
	typedef FakeShaderObject< Trivet3D::HlslShaderObject > FakeHlslShaderObject;
	typedef FakeShaderProgram< Trivet3D::GlslShaderProgram > FakeGlslShaderProgram;
	typedef FakeShaderProgram< Trivet3D::HlslShaderProgram > FakeHlslShaderProgram;
	typedef FakeShaderProgram< Trivet3D::CgShaderProgram > FakeCgShaderProgram;

	//! Pass and texture renderers that name their target in the journal ("TextureRenderer::Render 1" for unit 1).
	class FakePassRenderer : public Trivet3D::PassRenderer
	{
	public:
		// The base is built with a null target, so the renderer can exist before it is attached to
		// a pass. Its overrides do not touch the target.
		FakePassRenderer() : Trivet3D::PassRenderer( nullptr ) {}
		void Initialise()override { FakeJournal::Get().Add( "PassRenderer::Initialise" ); }
		void Render( Trivet3D::ePRIMITIVE_TYPE )override { FakeJournal::Get().Add( "PassRenderer::Render" ); }
		void Render2D()override { FakeJournal::Get().Add( "PassRenderer::Render2D" ); }
		void EndRender()override { FakeJournal::Get().Add( "PassRenderer::EndRender" ); }
	};

	class FakeTextureRenderer : public Trivet3D::TextureRenderer
	{
	public:
		FakeTextureRenderer() : Trivet3D::TextureRenderer( nullptr ) {}
		bool Initialise()override { FakeJournal::Get().Add( "TextureRenderer::Initialise " + _index() ); return true; }
		void Render()override { FakeJournal::Get().Add( "TextureRenderer::Render " + _index() ); }
		void EndRender()override { FakeJournal::Get().Add( "TextureRenderer::EndRender " + _index() ); }

	private:
		// The index is read at the time of the call, so an entry follows the unit's current index.
		// A renderer that has no target yet writes "?" instead of dereferencing null.
		std::string _index()const { return m_pTarget ? std::to_string( m_pTarget->GetIndex() ) : "?"; }
	};

	class FakeTexEnvRenderer : public Trivet3D::TextureEnvironmentRenderer
	{
	public:
		FakeTexEnvRenderer() : Trivet3D::TextureEnvironmentRenderer( nullptr ) {}
		void Render()override { FakeJournal::Get().Add( "TextureEnvironmentRenderer::Render" ); }
	};

	//! A render system built inside the test program: scripted shader stages and programs of the three
	//! languages, and pass, texture and environment renderers that write the journal.
	class FakeRenderSystem : public Trivet3D::RenderSystem
	{
	public:
		explicit FakeRenderSystem( bool p_bGeometryShaders )
			: Trivet3D::RenderSystem( nullptr )
		{
			// Set in the constructor body, after the base constructor has run, so the test's
			// choice replaces any value given there.
			sm_useGeometryShaders = p_bGeometryShaders;
		}

		~FakeRenderSystem()override
		{
			// Turns geometry shaders off again, so that the choice made for one test does not
			// carry over to the next.
			sm_useGeometryShaders = false;
		}

		void Initialise()override {}
		void Delete()override {}
		void RenderAmbientLight( Trivet::Math::Colour const & )override {}
		int LockLight()override { return -1; }
		void UnlockLight( int )override {}
		void DrawIndexedPrimitives( Trivet3D::ePRIMITIVE_TYPE, unsigned int, unsigned int, unsigned int, unsigned int )override {}

	protected:
		// The type given to each stage fixes both its name in the journal and the script element
		// it reads, so it must match the factory method it is built in.
		std::shared_ptr< Trivet3D::GlslShaderObject > _createGlslVertexShader()override { return std::make_shared< FakeGlslShaderObject >( Trivet3D::eVertexShader ); }
		std::shared_ptr< Trivet3D::GlslShaderObject > _createGlslFragmentShader()override { return std::make_shared< FakeGlslShaderObject >( Trivet3D::eFragmentShader ); }
		std::shared_ptr< Trivet3D::GlslShaderObject > _createGlslGeometryShader()override { return std::make_shared< FakeGlslShaderObject >( Trivet3D::eGeometryShader ); }
		std::shared_ptr< Trivet3D::HlslShaderObject > _createHlslVertexShader()override { return std::make_shared< FakeHlslShaderObject >( Trivet3D::eVertexShader ); }
		std::shared_ptr< Trivet3D::HlslShaderObject > _createHlslFragmentShader()override { return std::make_shared< FakeHlslShaderObject >( Trivet3D::eFragmentShader ); }
		std::shared_ptr< Trivet3D::HlslShaderObject > _createHlslGeometryShader()override { return std::make_shared< FakeHlslShaderObject >( Trivet3D::eGeometryShader ); }
		std::shared_ptr< Trivet3D::CgShaderObject > _createCgVertexShader()override { return std::make_shared< FakeCgShaderObject >( Trivet3D::eVertexShader ); }
		std::shared_ptr< Trivet3D::CgShaderObject > _createCgFragmentShader()override { return std::make_shared< FakeCgShaderObject >( Trivet3D::eFragmentShader ); }
		std::shared_ptr< Trivet3D::CgShaderObject > _createCgGeometryShader()override { return std::make_shared< FakeCgShaderObject >( Trivet3D::eGeometryShader ); }

		std::shared_ptr< Trivet3D::GlslShaderProgram > _createGlslShaderProgram( Trivet::String const & p_strVertex, Trivet::String const & p_strFragment, Trivet::String const & p_strGeometry )override
		{
			return std::make_shared< FakeGlslShaderProgram >( p_strVertex, p_strFragment, p_strGeometry );
		}

		std::shared_ptr< Trivet3D::HlslShaderProgram > _createHlslShaderProgram( Trivet::String const & p_strVertex, Trivet::String const & p_strFragment, Trivet::String const & p_strGeometry )override
		{
			return std::make_shared< FakeHlslShaderProgram >( p_strVertex, p_strFragment, p_strGeometry );
		}

		std::shared_ptr< Trivet3D::CgShaderProgram > _createCgShaderProgram( Trivet::String const & p_strVertex, Trivet::String const & p_strFragment, Trivet::String const & p_strGeometry )override
		{
			return std::make_shared< FakeCgShaderProgram >( p_strVertex, p_strFragment, p_strGeometry );
		}

		// This factory and the others below that return null have no fake behind them. Code tested
		// with this render system must therefore not use the objects they would create.
		std::shared_ptr< Trivet3D::SubmeshRenderer > _createSubmeshRenderer()override { return nullptr; }
		std::shared_ptr< Trivet3D::TextureEnvironmentRenderer > _createTexEnvRenderer()override { return std::make_shared< FakeTexEnvRenderer >(); }
		std::shared_ptr< Trivet3D::TextureRenderer > _createTextureRenderer()override { return std::make_shared< FakeTextureRenderer >(); }
		std::shared_ptr< Trivet3D::PassRenderer > _createPassRenderer()override { return std::make_shared< FakePassRenderer >(); }
		std::shared_ptr< Trivet3D::CameraRenderer > _createCameraRenderer()override { return nullptr; }
		std::shared_ptr< Trivet3D::LightRenderer > _createLightRenderer()override { return nullptr; }
		std::shared_ptr< Trivet3D::WindowRenderer > _createWindowRenderer()override { return nullptr; }
		std::shared_ptr< Trivet3D::OverlayRenderer > _createOverlayRenderer()override { return nullptr; }

		std::shared_ptr< Trivet3D::IndexBuffer > _createIndexBuffer()override { return nullptr; }
		std::shared_ptr< Trivet3D::VertexBuffer > _createVertexBuffer( Trivet3D::BufferElementDeclaration const *, uint32_t )override { return nullptr; }
		std::shared_ptr< Trivet3D::TextureBufferObject > _createTextureBuffer()override { return nullptr; }
	};
}
