#pragma once

#include "D3d9Backend/Dx9FrameVariableBase.h"

#include "Trivet3D/material/HlslShaderObject.h"

#include <map>
#include <memory>

class ID3DXConstantTable;
class IDirect3DVertexShader9;
class IDirect3DPixelShader9;

namespace Trivet3D
{
	class Dx9ShaderProgram;

	//! An HLSL stage compiled with D3DX ("mainVS" or "mainPS", the device's latest profile for the stage),
	//! its Direct3D shader, its constant table and the Direct3D side of its variables.
	class Dx9ShaderObject : public HlslShaderObject
	{
	public:
		typedef std::shared_ptr< Dx9FrameVariableBase > Dx9FrameVariablePtr;

	public:
		explicit Dx9ShaderObject( eSHADER_PROGRAM_TYPE p_eType );
		~Dx9ShaderObject()override;

		//! False without shaders, with an empty source, or once a compilation failed (logged once).
		bool Compile()override;
		bool CreateProgram()override;
		//! Releases the shader and the table.
		void DestroyProgram()override;
		//! Sets the stage's shader on the device and uploads its changed variables.
		void Bind();
		void Unbind();
		//! Uploads the stage's changed variables, in name order, once compiled.
		void ApplyVariables();
		//! The stage's constant table: null until a compilation succeeds.
		ID3DXConstantTable * GetInputConstants()const { return m_pConstants; }
		Dx9FrameVariablePtr GetD3dFrameVariable( Trivet::String const & p_strName )const;
		void AddD3dFrameVariable( Trivet::String const & p_strName, Dx9FrameVariablePtr const & p_pVariable );
		//! Removes the last character of the text (when any).
		void RetrieveCompilerLog( Trivet::String & p_strLog )const;
		Trivet::String const & GetEntryPoint()const { return m_strEntryPoint; }

	private:
		void _release();

	private:
		Trivet::String m_strEntryPoint;
		Trivet::String m_strProfile;
		ID3DXConstantTable * m_pConstants;
		IDirect3DVertexShader9 * m_pVertexShader;
		IDirect3DPixelShader9 * m_pPixelShader;
		std::map< Trivet::String, Dx9FrameVariablePtr > m_mapDx9Variables;
	};
}
