/*
 * Puts a material pass on the device before its geometry is drawn and takes its render states back
 * afterwards. Render sends the fixed-function material, culling and blending, then the same
 * colours to a linked HLSL or Cg program; Render2D applies the blending alone. EndRender decides
 * what to restore by asking the pass again, so the pass's double-face flag and blend factors must
 * not change in between.
 */
#include "D3d9Backend/Dx9PassRenderer.h"

#include "D3d9Backend/CgDx9ShaderProgram.h"
#include "D3d9Backend/D3d9Backend.h"
#include "D3d9Backend/Dx9Enum.h"
#include "D3d9Backend/Dx9ShaderProgram.h"

#include "Trivet3D/material/Pass.h"

#include "trivetutils/Colour.h"

#include <cstring>

namespace Trivet3D
{
	namespace
	{
		D3DCOLORVALUE ToColourValue( Trivet::Math::Colour const & p_colour )
		{
			float const * l_p = p_colour.GetCoords();
			return D3DCOLORVALUE{ l_p[0], l_p[1], l_p[2], l_p[3] };
		}
	}

	Dx9PassRenderer::Dx9PassRenderer( SceneManager * p_pSceneManager )
		: PassRenderer( p_pSceneManager )
	{
		std::memset( &m_material, 0, sizeof( m_material ) );
	}

	Dx9PassRenderer::~Dx9PassRenderer()
	{
	}

	void Dx9PassRenderer::Initialise()
	{
	}

	// Both factors must be set; a pass with only one of them is drawn as opaque.
	bool Dx9PassRenderer::_isBlended()const
	{
		return m_pTarget && m_pTarget->GetSrcBlendFactor() != Pass::eSrcBlendNone && m_pTarget->GetDstBlendFactor() != Pass::eDstBlendNone;
	}

	void Dx9PassRenderer::_applyBlending()
	{
		IDirect3DDevice9 * l_pDevice = D3d9Backend::GetDevice();
		if ( l_pDevice && _isBlended() )
		{
			// In Direct3D 9 this stops depth writes as well as the depth test, so a blended pass
			// covers what was drawn before it and leaves the depth buffer as it was.
			l_pDevice->SetRenderState( D3DRS_ZENABLE, D3DZB_FALSE );
			l_pDevice->SetRenderState( D3DRS_ALPHABLENDENABLE, TRUE );
			l_pDevice->SetRenderState( D3DRS_SRCBLEND, Dx9Enum::GetSrcBlendFactor( m_pTarget->GetSrcBlendFactor() ) );
			l_pDevice->SetRenderState( D3DRS_DESTBLEND, Dx9Enum::GetDstBlendFactor( m_pTarget->GetDstBlendFactor() ) );
		}
	}

	void Dx9PassRenderer::Render( ePRIMITIVE_TYPE )
	{
		IDirect3DDevice9 * l_pDevice = D3d9Backend::GetDevice();
		if ( !l_pDevice || !m_pTarget )
		{
			return;
		}
		m_material.Ambient = ToColourValue( m_pTarget->GetAmbient() );
		m_material.Diffuse = ToColourValue( m_pTarget->GetDiffuse() );
		m_material.Specular = ToColourValue( m_pTarget->GetSpecular() );
		m_material.Emissive = ToColourValue( m_pTarget->GetEmissive() );
		m_material.Power = m_pTarget->GetShininess();
		l_pDevice->SetMaterial( &m_material );
		l_pDevice->SetRenderState( D3DRS_CULLMODE, m_pTarget->IsDoubleFace() ? D3DCULL_NONE : D3DCULL_CW );
		_applyBlending();
		// The program began before the pass renderer: its changed material goes up now.
		auto l_pProgram = std::dynamic_pointer_cast< Dx9ShaderProgram >( m_pTarget->GetShader< ShaderProgramBase >() );
		if ( l_pProgram && l_pProgram->IsLinked() )
		{
			// The setters only hand over the values; ApplyAllVariables has to come after them for
			// this draw to use the new material.
			ApplyMaterial( *m_pTarget, *l_pProgram );
			l_pProgram->ApplyAllVariables();
		}
		auto l_pCgProgram = std::dynamic_pointer_cast< CgDx9ShaderProgram >( m_pTarget->GetShader< ShaderProgramBase >() );
		if ( l_pCgProgram && l_pCgProgram->IsLinked() )
		{
			ApplyMaterial( *m_pTarget, *l_pCgProgram );
			l_pCgProgram->ApplyAllVariables();
		}
	}

	void Dx9PassRenderer::Render2D()
	{
		_applyBlending();
	}

	void Dx9PassRenderer::EndRender()
	{
		IDirect3DDevice9 * l_pDevice = D3d9Backend::GetDevice();
		if ( !l_pDevice || !m_pTarget )
		{
			return;
		}
		if ( !m_pTarget->IsDoubleFace() )
		{
			// Between passes culling is off; each single-faced pass turns it on for itself.
			l_pDevice->SetRenderState( D3DRS_CULLMODE, D3DCULL_NONE );
		}
		if ( _isBlended() )
		{
			// Restores fixed values, depth test on and blending off, and not whatever was set
			// before the pass.
			l_pDevice->SetRenderState( D3DRS_ZENABLE, D3DZB_TRUE );
			l_pDevice->SetRenderState( D3DRS_ALPHABLENDENABLE, FALSE );
		}
	}
}
