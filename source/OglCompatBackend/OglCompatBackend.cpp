/*
 * Acts as the factory and shared state of the OpenGL 2 back-end. The create methods pair each
 * engine interface with a class of this back-end or of the shared OpenGL code, and return an empty
 * pointer for HLSL and texture buffers. Other classes of the back-end reach the light table and
 * the context table through GetSingletonPtr. The kind of vertex and index buffer is decided at
 * creation, from whether buffer objects are usable at that moment.
 */
#include <GL/glew.h>

#include "OglCompatBackend/OglCompatBackend.h"

#include "OglCompatBackend/Gl2Context.h"
#include "OglCompatBackend/Gl2LightRenderer.h"
#include "OglCompatBackend/Gl2PassRenderer.h"
#include "OglCompatBackend/Gl2ShaderProgram.h"
#include "OglCompatBackend/Gl2SubmeshRenderer.h"
#include "OglCompatBackend/Gl2TextureRenderer.h"
#include "OglCompatBackend/Gl2WindowRenderer.h"
#include "OglCompatBackend/GlVbIndexBuffer.h"
#include "OglCompatBackend/GlVbVertexBuffer.h"

#include "GlCommon/CgGlShaderProgram.h"
#include "GlCommon/GlCameraRenderer.h"
#include "GlCommon/GlOverlayRenderer.h"
#include "GlCommon/GlTextureEnvironmentRenderer.h"
#include "GlCommon/GlVboIndexBuffer.h"
#include "GlCommon/GlVboVertexBuffer.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/material/HlslShaderObject.h"
#include "Trivet3D/material/HlslShaderProgram.h"
#include "Trivet3D/render_system/BufferManager.h"
#include "Trivet3D/render_system/Context.h"
#include "Trivet3D/render_system/TextureBufferObject.h"

using Trivet::String;

namespace Trivet3D
{
	namespace
	{
		// Makes an R, registers it with the buffer manager and returns it as a B. If the manager
		// refuses it, the buffer is destroyed and the caller gets an empty pointer, so results
		// have to be tested.
		template< class B, class R, typename ... Args >
		std::shared_ptr< B > CreateBuffer( Args && ... p_args )
		{
			std::shared_ptr< B > l_pReturn( new R( std::forward< Args >( p_args )... ) );

			if ( !BufferManager::AddBuffer( l_pReturn ) )
			{
				l_pReturn.reset();
			}

			return l_pReturn;
		}
	}

	OglCompatBackend::OglCompatBackend( SceneManager * p_pSceneManager )
		: GlRenderSystem( p_pSceneManager )
	{
		Logger::LogMessage( String( "OglCompatBackend :: OglCompatBackend" ) );
	}

	OglCompatBackend::~OglCompatBackend()
	{
		// Deletion runs while this object's own members, the light table among them, still exist.
		// The process-wide state is reset after it, once the base class has finished with it.
		GlRenderSystem::Delete();
		// The next render system of the process starts from nothing.
		_resetProcessState();
	}

	OglCompatBackend * OglCompatBackend::GetSingletonPtr()
	{
		// The cast gives null both when there is no render system and when the current one belongs
		// to another back-end, so callers test the result.
		return dynamic_cast< OglCompatBackend * >( RenderSystem::GetSingletonPtr() );
	}

	Gl2Context * OglCompatBackend::GetMainContext()const
	{
		// The base method is named explicitly because this one hides it; an unqualified call would
		// recurse.
		return dynamic_cast< Gl2Context * >( RenderSystem::GetMainContext() );
	}

	Gl2Context * OglCompatBackend::GetCurrentContext()const
	{
		return dynamic_cast< Gl2Context * >( RenderSystem::GetCurrentContext() );
	}

	Gl2ShaderProgram * OglCompatBackend::GetCurrentShaderProgram()const
	{
		ShaderProgramBase * l_pProgram = RenderSystem::GetCurrentShaderProgram();
		// A Cg program is never taken for one of ours.
		return l_pProgram && l_pProgram->GetType() == ShaderProgramBase::eGlslShader ? dynamic_cast< Gl2ShaderProgram * >( l_pProgram ) : nullptr;
	}

	void OglCompatBackend::RenderAmbientLight( Trivet::Math::Colour const & p_clColour )
	{
		// Passes without a program draw with fixed-function lighting even when shaders are in use.
		GlRenderSystem::RenderAmbientLight( p_clColour );

		if ( !UseShaders() )
		{
			return;
		}

		// The table keeps the colour for programs bound later in the frame. The program bound now
		// may already have taken its lights, so it is also updated directly below.
		m_lightTable.SetAmbient( p_clColour );

		if ( Gl2ShaderProgram * l_pProgram = GetCurrentShaderProgram() )
		{
			// The current program is one of this back-end's GLSL programs or a Cg program, which
			// are told apart here; with neither, the table alone holds the colour.
			l_pProgram->SetAmbientLight( p_clColour );
		}
		else if ( CgGlShaderProgram * l_pCgProgram = dynamic_cast< CgGlShaderProgram * >( RenderSystem::GetCurrentShaderProgram() ) )
		{
			l_pCgProgram->SetAmbientLight( p_clColour );
		}
	}

	bool OglCompatBackend::RemoveContext( RenderWindow * p_pWindow )
	{
		ContextMap::iterator l_it = m_mapContexts.find( p_pWindow );

		if ( l_it == m_mapContexts.end() )
		{
			return false;
		}

		// The pointer is saved first, because erasing the entry ends the iterator's validity.
		Context * l_pContext = l_it->second;
		// The entry goes before the main context is chosen again, so the context being destroyed
		// cannot be picked as its own successor.
		m_mapContexts.erase( l_it );

		if ( m_pCurrentContext == l_pContext )
		{
			m_pCurrentContext = nullptr;
		}

		if ( m_pMainContext == l_pContext )
		{
			// With windows A (main) and B, removing A makes B's context the main one; removing B
			// after that leaves null.
			m_pMainContext = m_mapContexts.empty() ? nullptr : m_mapContexts.begin()->second;
		}

		// The current and main pointers have been moved off the context by now, so neither is left
		// dangling.
		delete l_pContext;
		return true;
	}

	bool OglCompatBackend::UseVertexBufferObjects()
	{
		// The flag belongs to the render system class, not to an instance, so this can be asked
		// before a render system exists.
		return sm_useVertexBufferObjects;
	}

	std::shared_ptr< HlslShaderObject > OglCompatBackend::_createHlslVertexShader()
	{
		// This back-end has no HLSL objects, so this and the other HLSL creators answer with an
		// empty pointer and callers must expect one.
		return std::shared_ptr< HlslShaderObject >();
	}

	std::shared_ptr< HlslShaderObject > OglCompatBackend::_createHlslFragmentShader()
	{
		return std::shared_ptr< HlslShaderObject >();
	}

	std::shared_ptr< HlslShaderObject > OglCompatBackend::_createHlslGeometryShader()
	{
		return std::shared_ptr< HlslShaderObject >();
	}

	std::shared_ptr< GlslShaderProgram > OglCompatBackend::_createGlslShaderProgram( String const & p_strVertexFile, String const & p_strFragmentFile, String const & p_strGeometryFile )
	{
		// The caller sees only the common GLSL type; GetCurrentShaderProgram gets back to
		// Gl2ShaderProgram with a cast, so the class made here has to stay that one or derive from
		// it.
		return std::make_shared< Gl2ShaderProgram >( p_strVertexFile, p_strFragmentFile, p_strGeometryFile );
	}

	std::shared_ptr< HlslShaderProgram > OglCompatBackend::_createHlslShaderProgram( String const &, String const &, String const & )
	{
		return std::shared_ptr< HlslShaderProgram >();
	}

	std::shared_ptr< SubmeshRenderer > OglCompatBackend::_createSubmeshRenderer()
	{
		// Each call makes a new renderer tied to the render system's scene manager, and the caller
		// shares its ownership.
		return std::make_shared< Gl2SubmeshRenderer >( m_pSceneManager );
	}

	std::shared_ptr< TextureEnvironmentRenderer > OglCompatBackend::_createTexEnvRenderer()
	{
		return std::make_shared< GlTextureEnvironmentRenderer >( m_pSceneManager );
	}

	std::shared_ptr< TextureRenderer > OglCompatBackend::_createTextureRenderer()
	{
		return std::make_shared< Gl2TextureRenderer >( m_pSceneManager );
	}

	std::shared_ptr< PassRenderer > OglCompatBackend::_createPassRenderer()
	{
		return std::make_shared< Gl2PassRenderer >( m_pSceneManager );
	}

	std::shared_ptr< CameraRenderer > OglCompatBackend::_createCameraRenderer()
	{
		return std::make_shared< GlCameraRenderer >( m_pSceneManager );
	}

	std::shared_ptr< LightRenderer > OglCompatBackend::_createLightRenderer()
	{
		return std::make_shared< Gl2LightRenderer >( m_pSceneManager );
	}

	std::shared_ptr< WindowRenderer > OglCompatBackend::_createWindowRenderer()
	{
		return std::make_shared< Gl2WindowRenderer >( m_pSceneManager );
	}

	std::shared_ptr< OverlayRenderer > OglCompatBackend::_createOverlayRenderer()
	{
		return std::make_shared< GlOverlayRenderer >( m_pSceneManager );
	}

	std::shared_ptr< IndexBuffer > OglCompatBackend::_createIndexBuffer()
	{
		// A buffer keeps the kind it is given here. One made before initialisation stays in client
		// memory after buffer objects become usable, so both kinds can exist together, and
		// Gl2SubmeshRenderer tests each buffer it draws.
		if ( UseVertexBufferObjects() )
		{
			return CreateBuffer< IndexBuffer, GlVboIndexBuffer >();
		}

		return CreateBuffer< IndexBuffer, GlVbIndexBuffer >();
	}

	std::shared_ptr< VertexBuffer > OglCompatBackend::_createVertexBuffer( BufferElementDeclaration const * p_pElements, uint32_t p_uiCount )
	{
		// The test matches the one for index buffers, so a vertex and an index buffer made under
		// the same conditions are of the same kind.
		if ( UseVertexBufferObjects() )
		{
			return CreateBuffer< VertexBuffer, GlVboVertexBuffer >( p_pElements, p_uiCount );
		}

		return CreateBuffer< VertexBuffer, GlVbVertexBuffer >( p_pElements, p_uiCount );
	}

	std::shared_ptr< TextureBufferObject > OglCompatBackend::_createTextureBuffer()
	{
		// Texture buffers are not offered by this back-end; the empty pointer tells the caller so.
		return std::shared_ptr< TextureBufferObject >();
	}
}
