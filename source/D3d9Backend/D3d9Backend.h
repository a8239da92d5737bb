#pragma once

#include "D3d9Backend/Dx9LightTable.h"
#include "D3d9Backend/Dx9Pipeline.h"

#include "Trivet3D/render_system/RenderSystem.h"

#include "D3d9Layer/D3d9.h"

#include <memory>
#include <set>

namespace Trivet3D
{
	class Dx9Context;
	class Dx9ShaderProgram;

	//! The Direct3D 9 render system: the one Direct3D object and device of the process, a pool of eight light
	//! indices and the Direct3D matrix pipeline.
	/*!
	A device that could not be created is logged; contexts, buffers and renderers then refuse to draw.
	*/
	class D3d9Backend : public RenderSystem
	{
	public:
		explicit D3d9Backend( SceneManager * p_pSceneManager );
		~D3d9Backend()override;

		void Initialise()override;
		void Delete()override;
		//! Creates the device once, for the first window; later calls do nothing.
		void InitialiseDevice( HWND p_hWindow, D3DPRESENT_PARAMETERS * p_pParameters );
		void RenderAmbientLight( Trivet::Math::Colour const & p_clColour )override;
		int LockLight()override;
		void UnlockLight( int p_iIndex )override;
		void DrawIndexedPrimitives( ePRIMITIVE_TYPE p_eType, unsigned int p_uiMinIndex, unsigned int p_uiVertexCount, unsigned int p_uiStartIndex, unsigned int p_uiPrimitiveCount )override;
		void SetCurrentShaderProgram( ShaderProgramBase * p_pProgram )override;
		//! Empties the renderer lists but the overlay renderers'.
		virtual void Cleanup();

		static D3d9Backend * GetSingletonPtr();
		static IDirect3D9 * GetD3dObject();
		//! Null before the first window and when the device could not be created.
		static IDirect3DDevice9 * GetDevice();
		Dx9Context * GetMainContext()const;
		Dx9Context * GetCurrentContext()const;
		Dx9ShaderProgram * GetCurrentShaderProgram()const;
		//! The free light indices, in order.
		std::set< int > const & GetFreeLights()const { return m_setFreeLights; }
		//! The frame's lights and ambient light, which the light renderers write and the programs take.
		Dx9LightTable & GetLightTable() { return m_lightTable; }
		Dx9LightTable const & GetLightTable()const { return m_lightTable; }

	protected:
		std::shared_ptr< GlslShaderObject > _createGlslVertexShader()override;
		std::shared_ptr< GlslShaderObject > _createGlslFragmentShader()override;
		std::shared_ptr< GlslShaderObject > _createGlslGeometryShader()override;
		std::shared_ptr< HlslShaderObject > _createHlslVertexShader()override;
		std::shared_ptr< HlslShaderObject > _createHlslFragmentShader()override;
		std::shared_ptr< HlslShaderObject > _createHlslGeometryShader()override;
		std::shared_ptr< CgShaderObject > _createCgVertexShader()override;
		std::shared_ptr< CgShaderObject > _createCgFragmentShader()override;
		std::shared_ptr< CgShaderObject > _createCgGeometryShader()override;
		std::shared_ptr< GlslShaderProgram > _createGlslShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile )override;
		std::shared_ptr< HlslShaderProgram > _createHlslShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile )override;
		std::shared_ptr< CgShaderProgram > _createCgShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile )override;
		std::shared_ptr< SubmeshRenderer > _createSubmeshRenderer()override;
		std::shared_ptr< TextureEnvironmentRenderer > _createTexEnvRenderer()override;
		std::shared_ptr< TextureRenderer > _createTextureRenderer()override;
		std::shared_ptr< PassRenderer > _createPassRenderer()override;
		std::shared_ptr< CameraRenderer > _createCameraRenderer()override;
		std::shared_ptr< LightRenderer > _createLightRenderer()override;
		std::shared_ptr< WindowRenderer > _createWindowRenderer()override;
		std::shared_ptr< OverlayRenderer > _createOverlayRenderer()override;
		std::shared_ptr< IndexBuffer > _createIndexBuffer()override;
		std::shared_ptr< VertexBuffer > _createVertexBuffer( BufferElementDeclaration const * p_pElements, uint32_t p_uiCount )override;
		std::shared_ptr< TextureBufferObject > _createTextureBuffer()override;

	private:
		std::set< int > m_setFreeLights;
		Dx9LightTable m_lightTable;
		Dx9Pipeline m_pipeline;
		IDirect3D9 * m_pD3d;
		IDirect3DDevice9 * m_pDevice;
	};
}
